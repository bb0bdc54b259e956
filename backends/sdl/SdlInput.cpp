#include "backends/sdl/SdlInput.h"

#include <SDL2/SDL.h>

#include "backends/sdl/DesktopDisplay.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"
#include "platform/Screen.h"
#include "platform/input/TouchScript.h"
#include "platform/ui/UIInput.h"

namespace arbook {

SdlInput::SdlInput(App& app, DesktopDisplay& display, TouchInput& touches)
    : app_(app), window_(display.window()), touches_(&touches), mouse_(touches, ids_),
      subscription_(display.listen(*this)) {
    // SDL turns text input on by itself on desktops; it is wanted only while a field is focused.
    SDL_StopTextInput();
}

SdlInput::~SdlInput() = default;

bool SdlInput::textInputOn() const { return SDL_IsTextInputActive() == SDL_TRUE; }

WindowToScreen SdlInput::mapping() const {
    const Screen& screen = Screen::of(app_);
    return {window_.windowWidth(), window_.windowHeight(), screen.width(), screen.height()};
}

TouchInput* SdlInput::touches() const {
    return app_.services().find<TouchInput>() == touches_ ? touches_ : nullptr;
}

UIInput* SdlInput::pointer() const { return app_.services().find<UIInput>(); }

void SdlInput::onSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // made by SDL from a finger: taken as one
            mousePosition_ = mapping().point(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Only the last move of a frame reaches the UI: a fast mouse sends dozens.
            pendingMove_ = mousePosition_;
            if (touches()) mouse_.moveTo(mousePosition_);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) mouseButton(e, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !touches()) break;
            const float notches = static_cast<float>(e.wheel.y);
            mouse_.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches, mousePosition_);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(e); break;
        case SDL_KEYDOWN: key(e, true); break;
        case SDL_KEYUP: key(e, false); break;
        case SDL_TEXTINPUT:
            if (!escapeNow_) {
                if (UIInput* ui = pointer()) ui->typeText(e.text.text);
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost();
            if (e.window.event == SDL_WINDOWEVENT_LEAVE && !mousePressed_ && !pointerFinger_) {
                pendingMove_.reset();
                if (UIInput* ui = pointer()) ui->leave();
            }
            break;
        default: break;
    }
}

void SdlInput::pointerPress(Vec2 at) {
    pendingMove_.reset();  // the press carries the position
    // A press after Escape moves the focus itself; ending the edit afterwards would undo that.
    escapeNow_ = false;
    if (UIInput* ui = pointer()) ui->press(at);
}

void SdlInput::mouseButton(const SDL_Event& e, bool down) {
    const Vec2 at = mapping().point(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    mousePosition_ = at;
    const std::uint8_t button = e.button.button;
    if (button != SDL_BUTTON_LEFT && button != SDL_BUTTON_RIGHT) return;
    if (down) {
        if (button == SDL_BUTTON_LEFT && !mousePressed_ && !pointerFinger_) {
            mousePressed_ = true;
            pointerPress(at);
        }
        if (touches() && gestureButton_ == 0) {
            MouseGesture gesture = MouseGesture::OneFinger;
            if (button == SDL_BUTTON_RIGHT || ctrlHeld()) {
                gesture = MouseGesture::Pinch;
            } else if (shiftHeld()) {
                gesture = MouseGesture::TwoFingerDrag;
            }
            if (mouse_.press(gesture, at)) gestureButton_ = button;
        }
        return;
    }
    if (button == gestureButton_) {
        gestureButton_ = 0;
        if (touches()) {
            mouse_.moveTo(at);
            mouse_.release();
        }
    }
    if (button == SDL_BUTTON_LEFT && mousePressed_) {
        mousePressed_ = false;
        pendingMove_.reset();
        if (UIInput* ui = pointer()) ui->release(at);
    }
}

void SdlInput::finger(const SDL_Event& e) {
    const SDL_TouchFingerEvent& f = e.tfinger;
    // SDL's own touches made from the mouse would count it twice; a trackpad that drives the cursor
    // is the mouse already.
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    if (SDL_GetTouchDeviceType(f.touchId) == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE) return;
    TouchInput* input = touches();
    const FingerKey keyOf{f.touchId, f.fingerId};
    const Vec2 at = mapping().normalized(f.x, f.y);
    auto it = fingers_.find(keyOf);
    UIInput* ui = pointer();
    if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
        const int id = ids_.take();
        fingers_.emplace(keyOf, id);
        if (input) input->down(id, at);
        if (fingers_.size() == 1 && !pointerFinger_ && !mousePressed_) {
            pointerFinger_ = keyOf;
            pointerPress(at);
        }
        return;
    }
    if (it == fingers_.end()) return;  // a finger that went down before the window saw it
    const bool isPointer = pointerFinger_ && *pointerFinger_ == keyOf;
    if (e.type != SDL_FINGERUP) {
        // A second down of a finger already down (a lost lift) counts as a move, as TouchInput does.
        if (input) input->moveTo(it->second, at);
        if (isPointer) pendingMove_ = at;
        return;
    }
    if (input) {
        input->moveTo(it->second, at);
        input->up(it->second);
    }
    ids_.give(it->second);
    fingers_.erase(it);
    if (isPointer) {
        pointerFinger_.reset();
        pendingMove_.reset();
        if (ui) {
            ui->release(at);
            ui->leave();  // a touch pointer is gone once its finger lifts
        }
    }
}

void SdlInput::key(const SDL_Event& e, bool down) {
    const SDL_Keycode sym = e.key.keysym.sym;
    unsigned bit = 0;
    if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) bit = kCtrl;
    if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) bit = kShift;
    if (bit) {
        mods_ = down ? (mods_ | bit) : (mods_ & ~bit);
        return;
    }
    if (!down || escapeNow_) return;
    UIInput* ui = pointer();
    if (!ui) return;
    switch (sym) {
        case SDLK_BACKSPACE: ui->backspace(); break;  // repeats while held, as editors do
        case SDLK_RETURN:
        case SDLK_KP_ENTER: ui->submit(); break;
        case SDLK_ESCAPE: escapeNow_ = true; break;
        default: break;
    }
}

void SdlInput::focusLost() {
    if (TouchInput* input = touches()) {
        mouse_.cancel();
        for (const auto& [keyOf, id] : fingers_) input->cancel(id);
        input->cancelAll();
    }
    ids_.clear();
    fingers_.clear();
    gestureButton_ = 0;
    mods_ = 0;  // the key-up of a modifier goes to the window that has the focus now
    pendingMove_.reset();
    if (mousePressed_ || pointerFinger_) {
        // The press ends without a click.
        if (UIInput* ui = pointer()) ui->leave();
    }
    mousePressed_ = false;
    pointerFinger_.reset();
}

void SdlInput::onSdlEventsDone() {
    UIInput* ui = pointer();
    if (pendingMove_ && ui) ui->moveTo(*pendingMove_);
    pendingMove_.reset();
    // Escape of the last frame: its text has been processed; what came after it goes nowhere.
    if (escapeDue_ && ui) ui->setFocus(nullptr);
    escapeDue_ = escapeNow_;
    escapeNow_ = false;
    if (TouchInput* input = touches()) {
        mouse_.endFrame();
        runTouchScript(app_, *input);
        input->beginFrame();
    }
    ids_.settle();
    const bool wantText = ui && ui->focused();
    if (wantText != textInputOn()) {
        if (wantText) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

SdlInput& installSdlInput(App& app, DesktopDisplay& display) {
    if (SdlInput* existing = app.services().find<SdlInput>()) return *existing;
    TouchInput& touches = provideScriptedTouches(app);
    return app.services().provide<SdlInput>(std::make_unique<SdlInput>(app, display, touches));
}

}  // namespace arbook
