// Multicast notification: handlers run synchronously in the order they subscribed, and each one
// is owned by the subscription that added it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/compat/atomic_shared_ptr.h"

namespace platform {

namespace detail {

/// What a subscription needs of its event: removing one handler by id.
class EventLink {
public:
    virtual ~EventLink() = default;
    virtual void Remove(std::uint64_t id) = 0;
};

}  // namespace detail

/// Owns one handler on one event and removes it when destroyed or reset, so a listener never
/// outlives the object that keeps its subscription. Move-only; outliving the event is harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventLink> event, std::uint64_t id)
        : event_(std::move(event)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Removes the handler now; later resets do nothing.
    void Reset() {
        if (const std::shared_ptr<detail::EventLink> event = event_.lock()) event->Remove(id_);
        event_.reset();
        id_ = 0;
    }

    /// The handler is still registered on a live event.
    bool Active() const { return id_ != 0 && !event_.expired(); }

private:
    std::weak_ptr<detail::EventLink> event_;
    std::uint64_t id_ = 0;
};

/// A list of callbacks raised together. Raising one without handlers does nothing.
///
/// The handler list is immutable once published: subscribing and unsubscribing build a new list
/// and install it with an atomic compare-and-swap, so a handler that subscribes or unsubscribes
/// while the event is being raised changes only the next raise.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler at the end of the list; it stays until the returned subscription goes.
    Subscription Add(Handler handler) {
        const std::uint64_t id = core_->nextId.fetch_add(1, std::memory_order_relaxed);
        core_->Update([&](List& list) { list.push_back(Entry{id, std::move(handler)}); });
        return Subscription(core_, id);
    }

    /// Removes every handler; their subscriptions become inactive no-ops.
    void Clear() {
        core_->Update([](List& list) { list.clear(); });
    }

    /// Calls every handler in subscription order with the arguments.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = core_->handlers.load(std::memory_order_acquire);
        if (!list) return;
        for (const Entry& entry : *list) entry.handler(args...);
    }

    /// Number of handlers subscribed.
    std::size_t Count() const {
        const std::shared_ptr<const List> list = core_->handlers.load(std::memory_order_acquire);
        return list ? list->size() : 0;
    }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    struct Core final : detail::EventLink {
        compat::AtomicSharedPtr<const List> handlers;
        std::atomic<std::uint64_t> nextId{1};

        template <typename Edit>
        void Update(Edit&& edit) {
            std::shared_ptr<const List> current = handlers.load(std::memory_order_acquire);
            for (;;) {
                auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
                edit(*next);
                std::shared_ptr<const List> replacement = std::move(next);
                if (handlers.compare_exchange_weak(current, replacement, std::memory_order_acq_rel))
                    return;
            }
        }

        void Remove(std::uint64_t id) override {
            Update([id](List& list) {
                std::erase_if(list, [id](const Entry& entry) { return entry.id == id; });
            });
        }
    };

    std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace platform
