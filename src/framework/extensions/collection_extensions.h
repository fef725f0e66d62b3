// List helpers: a bounded push that keeps the latest items, and random picks.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace Vennor {

/// Helpers over lists. Random picks use the engine's shared generator.
class CollectionExtensions {
public:
    /// Appends `item` while the list holds fewer than `maxCount` items; otherwise drops the item
    /// at the front of the first `maxCount` and puts `item` at index `maxCount` - 1, so the list
    /// keeps the latest `maxCount` items, oldest first. Throws std::out_of_range when
    /// `maxCount` is below 1.
    template <typename T>
    static void Push(std::vector<T>& list, T item, int maxCount) {
        if (maxCount < 1)
            throw std::out_of_range("Push: maxCount must be at least 1, got " +
                                    std::to_string(maxCount));
        const auto limit = static_cast<std::size_t>(maxCount);
        if (list.size() < limit) {
            list.push_back(std::move(item));
            return;
        }
        for (std::size_t i = 1; i < limit; ++i) list[i - 1] = std::move(list[i]);
        list[limit - 1] = std::move(item);
    }

    /// An item at an index picked uniformly from [`min`, `max`); `max` 0 stands for the list's
    /// count. Throws std::out_of_range when the picked index is not in the list.
    template <typename T>
    static T& GetRandom(std::vector<T>& list, int min, int max) {
        int index = 0;
        return GetRandom(list, index, min, max);
    }
    /// Any item; throws std::out_of_range on an empty list.
    template <typename T>
    static T& GetRandom(std::vector<T>& list) {
        return GetRandom(list, 0, 0);
    }
    /// As GetRandom(list, min, max), also storing the picked index in `rng`.
    template <typename T>
    static T& GetRandom(std::vector<T>& list, int& rng, int min, int max) {
        if (max == 0) max = static_cast<int>(list.size());
        rng = platform::Engine::Current().GetRandom().Range(min, max);
        if (rng < 0 || static_cast<std::size_t>(rng) >= list.size())
            throw std::out_of_range("GetRandom: index " + std::to_string(rng) + " picked from [" +
                                    std::to_string(min) + ", " + std::to_string(max) +
                                    ") is not in a list of " + std::to_string(list.size()));
        return list[static_cast<std::size_t>(rng)];
    }
};

}  // namespace Vennor
