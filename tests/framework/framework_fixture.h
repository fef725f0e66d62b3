// Fixture for framework tests: a scene fixture with memory storage, the objects of a game scene
// in one line each, systems that record their hooks, and a capture of the engine's log.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/bootstrap.h"
#include "framework/game_state/game_state_component.h"
#include "framework/game_state/game_system.h"
#include "framework/installers/game_state_installer.h"
#include "framework/installers/injections_installer.h"
#include "framework/installers/player_data_installer.h"
#include "platform/storage/key_value_store.h"
#include "scene_fixture.h"

namespace framework_test {

/// Hooks received by RecordingSystems, as "label.Hook", in call order.
inline std::vector<std::string> gCalls;

/// A game system that overrides all nine hooks and records them. `N` makes distinct classes,
/// since the Bootstrap registers one system per class.
template <int N>
class RecordingSystem : public Vennor::GameSystem {
    PLATFORM_CLASS(RecordingSystem, Vennor::GameSystem)
public:
    std::string label = "s" + std::to_string(N);

    void OnGameStart() override { Note("OnGameStart"); }
    void OnStateEnter() override { Note("OnStateEnter"); }
    void OnInit() override { Note("OnInit"); }
    void OnUpdate() override { Note("OnUpdate"); }
    void OnLateUpdate() override { Note("OnLateUpdate"); }
    void OnFixedUpdate() override { Note("OnFixedUpdate"); }
    void OnCustomTick() override { Note("OnCustomTick"); }
    void OnStateExit() override { Note("OnStateExit"); }
    void OnGameEnd() override { Note("OnGameEnd"); }

    /// The injected records.
    Vennor::PlayerData* Player() const { return player; }
    Vennor::GameData* Game() const { return game; }
    Vennor::GameConfig* Config() const { return config; }

private:
    void Note(const char* hook) { gCalls.push_back(label + "." + hook); }
};

/// A game system that records only its state hooks (entry, first entry, exit, start and end),
/// so that frames add nothing to the record.
template <int N>
class StateHookSystem : public Vennor::GameSystem {
    PLATFORM_CLASS(StateHookSystem, Vennor::GameSystem)
public:
    std::string label = "t" + std::to_string(N);

    void OnGameStart() override { Note("OnGameStart"); }
    void OnStateEnter() override { Note("OnStateEnter"); }
    void OnInit() override { Note("OnInit"); }
    void OnStateExit() override { Note("OnStateExit"); }
    void OnGameEnd() override { Note("OnGameEnd"); }

    Vennor::PlayerData* Player() const { return player; }
    Vennor::GameData* Game() const { return game; }
    Vennor::GameConfig* Config() const { return config; }

private:
    void Note(const char* hook) { gCalls.push_back(label + "." + hook); }
};

/// Collects the engine's log lines while alive.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<Sink>()), previous_(spdlog::default_logger()) {
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink_));
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every line logged so far, "error: text" or "info: text".
    const std::vector<std::string>& Lines() const { return sink_->lines; }
    /// Whether a line contains `text`.
    bool Contains(const std::string& text) const {
        for (const std::string& line : sink_->lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    struct Sink : spdlog::sinks::base_sink<std::mutex> {
        std::vector<std::string> lines;
        void sink_it_(const spdlog::details::log_msg& message) override {
            lines.push_back(std::string(spdlog::level::to_string_view(message.level).data(),
                                        spdlog::level::to_string_view(message.level).size()) +
                            ": " + std::string(message.payload.data(), message.payload.size()));
        }
        void flush_() override {}
    };
    std::shared_ptr<Sink> sink_;
    std::shared_ptr<spdlog::logger> previous_;
};

/// A scene fixture with the storage service and helpers to lay out a game scene.
class FrameworkFixture : public SceneFixture {
protected:
    platform::MemoryKeyValueStore store;

    FrameworkFixture() {
        engine.Provide<platform::KeyValueStore>(&store);
        gCalls.clear();
    }

    /// An object "Core" with the Bootstrap and the state, player-data and injection installers,
    /// launching `launch` in order.
    static platform::GameObject& AddCore(platform::Scene& scene,
                                         std::vector<Vennor::GameStateID> launch) {
        platform::GameObject& core = scene.CreateObject("Core");
        core.AddComponent<Vennor::Bootstrap>();
        auto& states = core.AddComponent<Vennor::GameStateInstaller>();
        states.useArray = true;
        states.gameStatesOrder = std::move(launch);
        core.AddComponent<Vennor::PlayerDataInstaller>();
        core.AddComponent<Vennor::InjectionsInstaller>();
        return core;
    }

    /// An object named after `id` with a GameStateComponent for it, at the root or under
    /// `parent`.
    static platform::GameObject& AddState(platform::Scene& scene, Vennor::GameStateID id,
                                          platform::GameObject* parent = nullptr) {
        platform::GameObject& object = scene.CreateObject(platform::EnumName(id), parent);
        object.AddComponent<Vennor::GameStateComponent>().id = id;
        return object;
    }

    /// A child object of `parent` named `label` carrying a system `S` labelled so.
    template <typename S>
    static S& AddSystem(platform::Scene& scene, platform::GameObject& parent,
                        const std::string& label) {
        S& system = scene.CreateObject(label, &parent).AddComponent<S>();
        system.label = label;
        return system;
    }

    /// The live Bootstrap; fails the test when there is none.
    static Vennor::Bootstrap& Boot() {
        Vennor::Bootstrap* bootstrap = Vennor::Bootstrap::Instance();
        if (!bootstrap) throw std::logic_error("no Bootstrap is live");
        return *bootstrap;
    }
};

}  // namespace framework_test
