#pragma once
// The listeners of one window's events. A listener is reached through a subscription that takes it
// off the list when either goes: whichever of the window's owner and the listener is released first,
// nothing is left pointing at freed memory.

#include <memory>
#include <vector>

#include "backends/sdl/SdlEventListener.h"

namespace arbook {

class SdlEventHub;

// Keeps one listener on a hub while it lives; movable, not copyable.
class SdlEventSubscription {
public:
    SdlEventSubscription() = default;
    ~SdlEventSubscription() { reset(); }
    SdlEventSubscription(SdlEventSubscription&& other) noexcept;
    SdlEventSubscription& operator=(SdlEventSubscription&& other) noexcept;
    SdlEventSubscription(const SdlEventSubscription&) = delete;
    SdlEventSubscription& operator=(const SdlEventSubscription&) = delete;

    // Takes the listener off the hub now (nothing if the hub is gone).
    void reset();
    // Whether the listener is still on a living hub.
    bool active() const { return !list_.expired() && listener_; }

private:
    friend class SdlEventHub;
    using List = std::vector<SdlEventListener*>;
    SdlEventSubscription(std::weak_ptr<List> list, SdlEventListener* listener) : list_(std::move(list)), listener_(listener) {}
    std::weak_ptr<List> list_;
    SdlEventListener* listener_ = nullptr;
};

class SdlEventHub {
public:
    // Puts `listener` on the list, after those already there, for as long as the subscription lives.
    [[nodiscard]] SdlEventSubscription subscribe(SdlEventListener& listener);
    // Hands `event` to every listener, in the order they subscribed.
    void dispatch(const SDL_Event& event);
    // Tells every listener that this frame's events are all handed over.
    void done();
    // Number of listeners.
    std::size_t size() const { return list_->size(); }

private:
    std::shared_ptr<SdlEventSubscription::List> list_ = std::make_shared<SdlEventSubscription::List>();
};

}  // namespace arbook
