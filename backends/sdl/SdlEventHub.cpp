#include "backends/sdl/SdlEventHub.h"

#include <algorithm>

namespace arbook {

SdlEventSubscription::SdlEventSubscription(SdlEventSubscription&& other) noexcept
    : list_(std::move(other.list_)), listener_(other.listener_) {
    other.listener_ = nullptr;
}

SdlEventSubscription& SdlEventSubscription::operator=(SdlEventSubscription&& other) noexcept {
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        listener_ = other.listener_;
        other.listener_ = nullptr;
    }
    return *this;
}

void SdlEventSubscription::reset() {
    if (auto list = list_.lock(); list && listener_) {
        auto it = std::find(list->begin(), list->end(), listener_);
        if (it != list->end()) list->erase(it);
    }
    list_.reset();
    listener_ = nullptr;
}

SdlEventSubscription SdlEventHub::subscribe(SdlEventListener& listener) {
    list_->push_back(&listener);
    return SdlEventSubscription(list_, &listener);
}

// By index, reading the list afresh each step: a listener that unsubscribes during a call is never
// reached afterwards (the next one may miss this one event).
void SdlEventHub::dispatch(const SDL_Event& event) {
    for (std::size_t i = 0; i < list_->size(); ++i) (*list_)[i]->onSdlEvent(event);
}

void SdlEventHub::done() {
    for (std::size_t i = 0; i < list_->size(); ++i) (*list_)[i]->onSdlEventsDone();
}

}  // namespace arbook
