// The game as `prospector play --headless` runs it, for benchmarks: the same session with its
// services (save store and analytics in a fresh data folder) and modules, the real content
// through the scene list, and a steering thumb on the joystick like the autopilot's.
#pragma once

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

#include "../tests/support/temp_folder.h"
#include "app/data_dir.h"
#include "app/game_session.h"
#include "data/player_data.h"
#include "framework/installers/player_data_installer.h"
#include "framework/save/save_extension.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/storage/sqlite_key_value_store.h"

namespace bench_support {

/// One headless run of the real level, started and past its delayed initialisation.
class HeadlessGame {
public:
    /// The frame time of a headless run.
    static constexpr float kFrame = 1.0f / 60.0f;

    /// The stored section counter that opens the whole map (its eleven sections).
    static constexpr int kEverySection = 10;

    /// Opens the session over a fresh data folder, with `record` stored in it when given, and
    /// runs the first `frames` frames of the game (a second by default: the start-up steps and the
    /// delayed initialisations, 0.1 s and less, run in the first ones); throws as
    /// `prospector play` would fail, or when the level has no character. `scene` is a scene file
    /// to play instead of the scene list, in the content folder `content` (the project's when
    /// empty).
    explicit HeadlessGame(const Vennor::PlayerData* record = nullptr, int frames = 60,
                          const std::string& scene = {}, const std::string& content = {})
        : stored_(Store(folder_, record)), session_(Options(folder_, scene, content), out_) {
        for (int i = 0; i < frames; ++i) Frame();
        if (!GetEngine().GetScene().FindWithTag("Player"))
            throw std::runtime_error("HeadlessGame: the level has no object tagged \"Player\"");
    }

    /// The session's engine.
    platform::Engine& GetEngine() { return session_.GetEngine(); }
    /// The session's input module, through which the benchmarks press the joystick.
    platform::Input& GetInput() { return GetEngine().Service<platform::Input>(); }
    /// Runs one frame of kFrame, as the headless loop does.
    void Frame() { GetEngine().RunFrame(kFrame); }

    /// Presses the joystick zone where the autopilot does and drags towards `direction` (screen
    /// axes: x to the right, y up), far enough for full speed.
    void Steer(const platform::Vec2& direction) {
        const platform::ScreenSize& screen = GetEngine().Screen();
        const platform::Vec2 press(static_cast<float>(screen.width) * 0.5f,
                                   static_cast<float>(screen.height) * 0.2f);
        if (!GetInput().PointerHeld()) GetInput().PointerDown(press);
        const float reach = static_cast<float>(std::min(screen.width, screen.height)) * 0.15f;
        GetInput().PointerMove(press + direction * reach);
    }

private:
    /// Stores `record` (when given) in the save store of `folder`, as an earlier run would.
    static bool Store(const TempFolder& folder, const Vennor::PlayerData* record) {
        if (!record) return false;
        platform::SqliteKeyValueStore store(app::DataDir::StorageFile(folder.Path()));
        Vennor::SaveExtension::Save(store, *record, Vennor::PlayerDataInstaller::saveKey);
        return true;
    }

    static app::PlayOptions Options(const TempFolder& folder, const std::string& scene,
                                    const std::string& content) {
        app::PlayOptions options;
        options.scene = scene;
        options.headless = true;
        options.dataDir = folder.Path().string();
        options.contentDir =
            content.empty() ? std::string(PROSPECTOR_SOURCE_DIR) + "/content" : content;
        return options;
    }

    TempFolder folder_;
    bool stored_;
    std::ostringstream out_;
    app::GameSession session_;
};

}  // namespace bench_support
