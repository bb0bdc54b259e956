/*
 * Collects raw finger events into contacts, one per press, and turns them into a list of touches
 * once per frame. Feeding only updates a contact's latest position or marks its end; beginFrame
 * picks the phase, at most one per contact and frame. A contact stays until its end has been
 * listed, and is erased at the beginFrame after that.
 */
#include "platform/input/TouchInput.h"

#include <algorithm>

namespace arbook {

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

const Touch* TouchInput::findTouch(int id) const {
    auto it = std::find_if(frame_.begin(), frame_.end(), [id](const Touch& t) { return t.id == id; });
    return it == frame_.end() ? nullptr : &*it;
}

// A reused id can have several contacts, but at most one without an end, since down opens a new
// one only when this finds none.
TouchInput::Contact* TouchInput::live(int id) {
    for (auto it = contacts_.rbegin(); it != contacts_.rend(); ++it) {
        if (it->id == id && it->end == End::None) return &*it;
    }
    return nullptr;
}

const TouchInput::Contact* TouchInput::live(int id) const { return const_cast<TouchInput*>(this)->live(id); }

bool TouchInput::isDown(int id) const { return live(id) != nullptr; }

void TouchInput::down(int id, Vec2 position) {
    if (Contact* c = live(id)) {
        // A window that drops a lift event sends the next press of the same finger; keep one touch.
        c->latest = position;
        return;
    }
    Contact c;
    c.id = id;
    c.latest = position;
    c.reported = position;
    contacts_.push_back(c);
}

bool TouchInput::moveTo(int id, Vec2 position) {
    Contact* c = live(id);
    if (!c) return false;
    c->latest = position;
    return true;
}

bool TouchInput::moveBy(int id, Vec2 offset) {
    Contact* c = live(id);
    if (!c) return false;
    c->latest += offset;
    return true;
}

bool TouchInput::up(int id) {
    Contact* c = live(id);
    if (!c) return false;
    // Only marks the end. The contact stays for beginFrame to list, but live no longer finds it,
    // so later moves return false.
    c->end = End::Ended;
    return true;
}

bool TouchInput::cancel(int id) {
    Contact* c = live(id);
    if (!c) return false;
    c->end = End::Canceled;
    return true;
}

void TouchInput::cancelAll() {
    for (Contact& c : contacts_) {
        if (c.end == End::None) c.end = End::Canceled;
    }
}

void TouchInput::beginFrame() {
    // Erasing first lets a waiting contact with the same id begin in this frame.
    std::erase_if(contacts_, [](const Contact& c) { return c.finished; });
    frame_.clear();
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        Contact& c = contacts_[i];
        // One touch per finger id and frame: a reused id waits until the earlier touch is gone.
        const bool earlierSameId = std::any_of(contacts_.begin(), contacts_.begin() + static_cast<std::ptrdiff_t>(i),
                                               [&c](const Contact& e) { return e.id == c.id; });
        // Down, up, down of one id between two frames lists Began, then Ended, then Began again
        // for the second contact in the third frame.
        if (earlierSameId) continue;
        Touch t;
        t.id = c.id;
        t.position = c.latest;
        if (!c.begun) {
            // A lift fed in the same interval is listed next frame, so the press is never lost.
            c.begun = true;
            t.phase = TouchPhase::Began;
        } else {
            // Measured from the last listed position, so moves between frames add up: 10 to 14 to
            // 20 gives 10. An ending touch carries its last movement too.
            t.delta = c.latest - c.reported;
            if (c.end == End::Ended) {
                t.phase = TouchPhase::Ended;
            } else if (c.end == End::Canceled) {
                t.phase = TouchPhase::Canceled;
            } else {
                t.phase = t.delta == Vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
            }
            // Reached only after Began was listed in an earlier frame, so an early lift still gets
            // its own frame.
            c.finished = c.end != End::None;
        }
        c.reported = c.latest;
        frame_.push_back(t);
    }
}

}  // namespace arbook
