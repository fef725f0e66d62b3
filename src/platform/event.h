// Multicast notification: handlers run synchronously in the order they subscribed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

/// Identifies one subscription so it can be removed again.
using SubscriptionId = std::uint64_t;

/// A list of callbacks raised together. Raising one without handlers does nothing.
///
/// The handler list is immutable once published: subscribing and unsubscribing build a new list
/// and install it with an atomic compare-and-swap, so a subscription made from another thread is
/// never lost, and a handler that subscribes or unsubscribes while the event is being raised
/// changes only the next raise.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler at the end of the list and returns the id that removes it.
    SubscriptionId Add(Handler handler) {
        const SubscriptionId id = nextId_.fetch_add(1, std::memory_order_relaxed);
        Update([&](List& list) { list.push_back(Entry{id, std::move(handler)}); });
        return id;
    }

    /// Removes the handler with this id; an unknown id is ignored.
    void Remove(SubscriptionId id) {
        Update([&](List& list) {
            std::erase_if(list, [id](const Entry& entry) { return entry.id == id; });
        });
    }

    /// Removes every handler.
    void Clear() {
        Update([](List& list) { list.clear(); });
    }

    /// Calls every handler in subscription order with the arguments.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = handlers_.load(std::memory_order_acquire);
        if (!list) return;
        for (const Entry& entry : *list) entry.handler(args...);
    }

    /// Number of handlers subscribed.
    std::size_t Count() const {
        const std::shared_ptr<const List> list = handlers_.load(std::memory_order_acquire);
        return list ? list->size() : 0;
    }

private:
    struct Entry {
        SubscriptionId id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    template <typename Edit>
    void Update(Edit&& edit) {
        std::shared_ptr<const List> current = handlers_.load(std::memory_order_acquire);
        for (;;) {
            auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (handlers_.compare_exchange_weak(current, replacement, std::memory_order_acq_rel))
                return;
        }
    }

    std::atomic<std::shared_ptr<const List>> handlers_;
    std::atomic<SubscriptionId> nextId_{1};
};

}  // namespace platform
