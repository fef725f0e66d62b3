// A generic state machine: states by key, with notifications around every change.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/extensions/log_extensions.h"
#include "platform/core/event.h"
#include "platform/core/reflection.h"

namespace Vennor {

namespace detail {
/// A key written for messages: enumeration member names where the enumeration declares them.
template <typename TKey>
std::string KeyName(const TKey& key) {
    if constexpr (std::is_enum_v<TKey> && requires { platform::EnumNames<TKey>::members; })
        return platform::EnumName(key);
    else if constexpr (std::is_enum_v<TKey>)
        return std::to_string(static_cast<long long>(key));
    else if constexpr (std::is_arithmetic_v<TKey>)
        return std::to_string(key);
    else
        return std::string(key);
}
}  // namespace detail

/// Holds states by key and switches between them. The states are shared with whoever built
/// them; the machine keeps them alive. Keys are compared with ==; a machine holds a handful of
/// states, so they are kept in insertion order and searched in a line.
template <typename TKey, typename TState>
class FSMProcessor {
public:
    /// Raised after a change, with the new key.
    platform::Event<TKey> OnStateEnter;
    /// Raised before a change, with the old key (only when there was a current state).
    platform::Event<TKey> OnStateExit;

    FSMProcessor() = default;
    FSMProcessor(const FSMProcessor&) = delete;
    FSMProcessor& operator=(const FSMProcessor&) = delete;

    /// Key of the current state; meaningful once CurrentState() is set.
    const TKey& CurrentStateKey() const { return currentKey_; }
    /// The current state, or null before the first change.
    TState* CurrentState() const { return current_; }

    /// Leaves the current state and enters the one under `key`; changing to the current key goes
    /// through the same steps. Throws std::out_of_range for an unknown key, after OnStateExit.
    void ChangeState(const TKey& key) {
        if (current_) OnStateExit.Raise(currentKey_);
        Extensions::LogExtensions::Log("State changed to <color=orange>" + detail::KeyName(key) +
                                       "</color>");
        TState& next = GetState(key);
        current_ = &next;
        currentKey_ = key;
        OnStateEnter.Raise(key);
    }

    /// Adds `state` under `key`; a key already present keeps its first state.
    void AddState(const TKey& key, std::shared_ptr<TState> state) {
        if (Find(key)) return;
        states_.emplace_back(key, std::move(state));
    }

    /// The state under `key`; throws std::out_of_range when there is none.
    TState& GetState(const TKey& key) const {
        if (TState* state = Find(key)) return *state;
        throw std::out_of_range("no state " + detail::KeyName(key) + " in the state machine");
    }

    /// Every state, in the order they were added.
    std::vector<TState*> GetAllStates() const {
        std::vector<TState*> result;
        result.reserve(states_.size());
        for (const auto& [key, state] : states_) result.push_back(state.get());
        return result;
    }

private:
    TState* Find(const TKey& key) const {
        for (const auto& [stored, state] : states_)
            if (stored == key) return state.get();
        return nullptr;
    }

    std::vector<std::pair<TKey, std::shared_ptr<TState>>> states_;
    TState* current_ = nullptr;
    TKey currentKey_{};
};

}  // namespace Vennor
