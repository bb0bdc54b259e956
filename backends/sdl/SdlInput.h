#pragma once
// The desktop's input: the SDL events of the app's window turned into the UI's pointer (UIInput),
// the touches of the frame (TouchInput) and keyboard text for the focused input field.
//
// - Mouse: the pointer (moves, left button down and up), and one touch while the left button is
//   held. Ctrl + left drag, or a right drag, pinches about the point pressed (two touches mirrored
//   about it); Shift + left drag is a two-finger drag; the wheel pinches about the mouse
//   (MouseTouches.h). The right button does not press the pointer.
// - Touch screen: every finger a touch with a small id (0, 1 ...); the finger that goes down first
//   while no other is down is also the pointer, which goes away when it lifts.
// - Keyboard: text (SDL text input, on only while an InputField has the focus) into the focused
//   field; Backspace removes its last character, Enter submits, Escape ends the edit.
// - Window: losing the focus cancels every touch and ends a press without a click; the pointer
//   leaving the window (no button held) hovers nothing.
//
// Positions are mapped from window units to the Screen (WindowToScreen.h). All of it happens in
// DesktopDisplay's Events hook, before UIInput's hook processes what was fed: the frame in which
// the events arrive is the frame in which the UI and the touch readers see them. docs/desktop-input.md.

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "backends/sdl/MouseTouches.h"
#include "backends/sdl/SdlEventHub.h"
#include "backends/sdl/TouchIdPool.h"
#include "backends/sdl/WindowToScreen.h"

namespace arbook {

class App;
class DesktopDisplay;
class SdlWindow;
class TouchInput;
class UIInput;

class SdlInput : public SdlEventListener {
public:
    // Listens to `display`'s window and feeds `touches` (the app's TouchInput service) and the app's
    // UIInput, looked up when needed. Prefer installSdlInput().
    SdlInput(App& app, DesktopDisplay& display, TouchInput& touches);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void onSdlEvent(const SDL_Event& event) override;
    // Ends the frame's input: the last mouse move to the pointer, the wheel's fingers, the scripted
    // touches, then this frame's touches are built; text input follows the focus.
    void onSdlEventsDone() override;

    // Whether Ctrl or Shift is held (as the window's key events tell).
    bool ctrlHeld() const { return (mods_ & kCtrl) != 0; }
    bool shiftHeld() const { return (mods_ & kShift) != 0; }
    // Whether SDL's text input is on (it is while an InputField has the focus).
    bool textInputOn() const;
    // The mouse's touches.
    const MouseTouches& mouseTouches() const { return mouse_; }

private:
    static constexpr unsigned kCtrl = 1, kShift = 2;
    using FingerKey = std::pair<std::int64_t, std::int64_t>;  // touch device, finger

    WindowToScreen mapping() const;
    TouchInput* touches() const;  // the fed TouchInput while it is still the app's, else nullptr
    UIInput* pointer() const;
    void mouseButton(const SDL_Event& e, bool down);
    void finger(const SDL_Event& e);
    void key(const SDL_Event& e, bool down);
    void focusLost();
    void pointerPress(Vec2 at);

    App& app_;
    SdlWindow& window_;
    TouchInput* touches_;  // compared with the app's service before use: it may have been replaced
    TouchIdPool ids_;
    MouseTouches mouse_;
    std::map<FingerKey, int> fingers_;  // fingers down, and their touch ids
    std::optional<FingerKey> pointerFinger_;
    bool mousePressed_ = false;  // the left button holds the pointer down
    std::uint8_t gestureButton_ = 0;  // the button whose touch gesture is going on (0: none)
    Vec2 mousePosition_{0, 0};
    std::optional<Vec2> pendingMove_;  // the pointer's last move this frame, fed at the end
    unsigned mods_ = 0;
    bool escapeNow_ = false;  // Escape this frame: text after it is dropped
    bool escapeDue_ = false;  // Escape last frame: the focus goes before this frame's input is processed
    SdlEventSubscription subscription_;  // last: goes first
};

// Provides a TouchInput, a TouchScript feeding it (scripted gestures of scenarios still work in a
// window) and an SdlInput on `display`'s window. Install after the display and before UIInput, so
// that the input reaches the UI in the frame it arrives. A second call returns the installed one.
SdlInput& installSdlInput(App& app, DesktopDisplay& display);

}  // namespace arbook
