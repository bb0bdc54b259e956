#pragma once
// The mouse as touches, for gestures a desktop has no fingers for. While a button is held the mouse
// is one of these (chosen when it goes down):
//   OneFinger      one touch at the mouse;
//   Pinch          two touches mirrored about the point where the button went down: one at the
//                  mouse, one opposite it, so moving out spreads them and moving in closes them;
//   TwoFingerDrag  two touches kTwoFingerSpread pixels either side of the mouse, moving with it.
// The wheel pinches about the mouse without a button: the first notch puts two fingers
// kWheelRadius pixels either side of it, each later notch moves each finger kWheelStep pixels out
// (up, away from the user) or in (down), and they lift after kWheelIdleFrames frames without one.
// Positions are screen pixels, origin bottom-left, y up.

#include <vector>

#include "platform/Math.h"

namespace arbook {

class TouchInput;
class TouchIdPool;

enum class MouseGesture { OneFinger, Pinch, TwoFingerDrag };

class MouseTouches {
public:
    static constexpr float kTwoFingerSpread = 40;  // pixels from the mouse to each finger
    static constexpr float kWheelRadius = 100;     // pixels from the mouse to each finger, first notch
    static constexpr float kWheelStep = 10;        // pixels each finger moves per notch
    static constexpr float kWheelMinRadius = 5;    // closing never makes the fingers meet
    static constexpr int kWheelIdleFrames = 8;     // frames without a notch before the fingers lift

    // Feeds `input`, taking ids from `ids`; both must outlive this.
    MouseTouches(TouchInput& input, TouchIdPool& ids) : input_(input), ids_(ids) {}

    // A button went down at `at`: starts `gesture` (ends a wheel pinch first). False, and nothing
    // happens, while another button's gesture is going on.
    bool press(MouseGesture gesture, Vec2 at);
    // The mouse moved to `at`.
    void moveTo(Vec2 at);
    // The button lifted: the gesture's fingers lift where they are.
    void release();
    // Wheel notches at `at` (positive: spread). Ignored while a button is held.
    void wheel(float notches, Vec2 at);
    // Once per frame after the frame's events: moves or lifts the wheel's fingers.
    void endFrame();
    // The window lost the focus: every finger of the mouse is canceled.
    void cancel();

    // Whether a button gesture is going on.
    bool held() const { return held_; }
    // Whether the wheel's fingers are down.
    bool wheelPinching() const { return wheelDown_; }

private:
    void place(Vec2 mouse);
    void downAll(const std::vector<Vec2>& positions);
    void upAll(bool canceled);
    void placeWheel();

    TouchInput& input_;
    TouchIdPool& ids_;
    std::vector<int> fingers_;  // ids of the fingers down, in the order they went down
    bool held_ = false;
    MouseGesture gesture_ = MouseGesture::OneFinger;
    Vec2 anchor_{0, 0};  // where the button went down
    bool wheelDown_ = false;
    Vec2 wheelCentre_{0, 0};
    float wheelRadius_ = kWheelRadius;
    float wheelPending_ = 0;  // notches not applied yet
    int wheelIdle_ = 0;
};

}  // namespace arbook
