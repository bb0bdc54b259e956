/*
 * Turns mouse buttons and wheel notches into touches on the TouchInput, under ids borrowed from
 * the pool. A button gesture and a wheel pinch share one finger list, so only one of them may have
 * fingers down at a time. Buttons and movement act at once, while notches are summed and applied
 * by endFrame().
 */
#include "backends/sdl/MouseTouches.h"

#include <algorithm>

#include "backends/sdl/TouchIdPool.h"
#include "platform/input/TouchInput.h"

namespace arbook {

bool MouseTouches::press(MouseGesture gesture, Vec2 at) {
    if (held_) return false;
    // The wheel's fingers must leave the shared list first, or place() would move them instead of
    // the new gesture's.
    if (wheelDown_) {
        upAll(false);
        wheelDown_ = false;
        wheelPending_ = 0;
    }
    held_ = true;
    gesture_ = gesture;
    anchor_ = at;
    switch (gesture) {
        case MouseGesture::OneFinger: downAll({at}); break;
        case MouseGesture::Pinch: downAll({at, at}); break;
        case MouseGesture::TwoFingerDrag:
            downAll({at - Vec2(kTwoFingerSpread, 0), at + Vec2(kTwoFingerSpread, 0)});
            break;
    }
    return true;
}

void MouseTouches::moveTo(Vec2 at) {
    if (held_) place(at);
}

void MouseTouches::release() {
    if (!held_) return;
    held_ = false;
    upAll(false);
}

void MouseTouches::wheel(float notches, Vec2 at) {
    if (held_ || notches == 0) return;
    // The notch that starts a pinch fixes its centre; mouse movement during the pinch does not
    // shift it.
    if (!wheelDown_ && wheelPending_ == 0) wheelCentre_ = at;
    wheelPending_ += notches;
}

void MouseTouches::endFrame() {
    if (held_) return;
    if (!wheelDown_) {
        if (wheelPending_ == 0) return;
        // The fingers go down this frame and move from the next one on: a touch that begins lists
        // no movement, so a notch applied now would be lost.
        wheelRadius_ = kWheelRadius;
        downAll({wheelCentre_ - Vec2(wheelRadius_, 0), wheelCentre_ + Vec2(wheelRadius_, 0)});
        wheelDown_ = true;
        wheelIdle_ = 0;
        // The pending notches are kept: one notch up takes the radius from 100 to 110 on the next
        // call.
        return;
    }
    if (wheelPending_ != 0) {
        // From radius 100, 12 notches down would give -20, which is held at 5.
        wheelRadius_ = std::max(kWheelMinRadius, wheelRadius_ + wheelPending_ * kWheelStep);
        wheelPending_ = 0;
        wheelIdle_ = 0;
        placeWheel();
    } else if (++wheelIdle_ >= kWheelIdleFrames) {
        upAll(false);
        wheelDown_ = false;
    }
}

void MouseTouches::cancel() {
    upAll(true);
    held_ = false;
    wheelDown_ = false;
    wheelPending_ = 0;
}

void MouseTouches::place(Vec2 mouse) {
    switch (gesture_) {
        case MouseGesture::OneFinger: input_.moveTo(fingers_.at(0), mouse); break;
        case MouseGesture::Pinch:
            input_.moveTo(fingers_.at(0), mouse);
            // With the anchor at x 200 and the mouse at 230, this finger goes to 170.
            input_.moveTo(fingers_.at(1), anchor_ * 2.0f - mouse);
            break;
        case MouseGesture::TwoFingerDrag:
            input_.moveTo(fingers_.at(0), mouse - Vec2(kTwoFingerSpread, 0));
            input_.moveTo(fingers_.at(1), mouse + Vec2(kTwoFingerSpread, 0));
            break;
    }
}

void MouseTouches::placeWheel() {
    input_.moveTo(fingers_.at(0), wheelCentre_ - Vec2(wheelRadius_, 0));
    input_.moveTo(fingers_.at(1), wheelCentre_ + Vec2(wheelRadius_, 0));
}

void MouseTouches::downAll(const std::vector<Vec2>& positions) {
    for (Vec2 p : positions) {
        const int id = ids_.take();
        input_.down(id, p);
        fingers_.push_back(id);
    }
}

void MouseTouches::upAll(bool canceled) {
    for (int id : fingers_) {
        if (canceled) {
            input_.cancel(id);
        } else {
            input_.up(id);
        }
        // Given back only after the touch has ended, so the pool cannot hand out an id that is
        // still down.
        ids_.give(id);
    }
    fingers_.clear();
}

}  // namespace arbook
