// The desktop input end to end: synthetic SDL events pushed into the queue of a hidden window (the
// offscreen driver without a display), read by the display's Events hook in the next tick. Without a
// window or GL context the tests are skipped with the reason.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/SdlInput.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"
#include "platform/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UiInstall.h"

namespace arbook {
namespace {

// Twice as wide as high, so a mix-up of x and y shows, and even, so that half the size is whole.
constexpr int kWidth = 200, kHeight = 100;

// Each test pushes events and then ticks; nothing pushed has an effect before that tick. Events
// use window coordinates with y down, expectations use screen coordinates with y up, so at the
// starting size window (50, 25) is screen (50, 75). The pointers are not owned here, and they stay
// null when the test is skipped.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.settings().set("screen.width", std::to_string(kWidth));
        app.settings().set("screen.height", std::to_string(kHeight));
        std::string error;
        display = DesktopDisplay::install(app, false, error);
        // Skipping in SetUp also skips the test body, so no test sees the null display.
        if (!display) GTEST_SKIP() << "no window here: " << error;
        input = &installSdlInput(app, *display);
        // As the desktop app does: the UI after the input, so that its hook runs after the display's.
        installUi(app);
        canvas = &app.createNode("Canvas");
        canvas->addComponent<Canvas>();
        tick();  // the window's own events (shown, exposed ...) out of the way
    }

    void tick() { app.tick(1.0 / 60); }
    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. The assertion leaves only this helper; the test goes on with the failure
    // recorded.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Carries its own position, so no motion has to come first. The zeroed event leaves `which` at
    // 0, which marks it as a real mouse and not one that SDL makes from a finger.
    void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y down, unlike the
    // mouse's window units. All fingers share one device, so only the finger id tells them apart.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // Fills in the key alone and leaves the event's modifier bits at zero. A test holds Ctrl or
    // Shift by pushing that key's own press.
    void key(SDL_Keycode sym, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        push(e);
    }
    void text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event has a fixed buffer. Copying at most its size less one keeps the final zero
        // from the cleared event; longer text would be cut, perhaps within a character.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        push(e);
    }
    // A UI element at `screen` (pixels, y up) of 40 by 20 under the canvas.
    Node& element(const char* name, Vec2 screen) {
        Node& n = app.createNode(name, canvas);
        auto& rt = n.addComponent<RectTransform>();
        // Positions count from the middle of the canvas: screen (50, 75) becomes (-50, 25) on the
        // 200 by 100 screen.
        rt.anchoredPosition = screen - Vec2(kWidth / 2.0f, kHeight / 2.0f);
        rt.size = {40, 20};
        return n;
    }
    // Refers to the service's current list. Values to compare across frames must be copied out
    // before the next tick, as the pinch tests do with the distance.
    const std::vector<Touch>& touches() { return app.service<TouchInput>().touches(); }
    UIInput& ui() { return app.service<UIInput>(); }

    App app;
    DesktopDisplay* display = nullptr;
    SdlInput* input = nullptr;
    Node* canvas = nullptr;
};

TEST_F(SdlInputTest, AMouseClickPressesTheButtonUnderItInTheFrameItArrives) {
    int clicks = 0;
    auto& button = element("Button", {50, 75}).addComponent<Button>();
    button.onClick.addListener([&clicks] { ++clicks; });
    // Window (50, 75) is screen (50, 25): below the button, which sits in the top half.
    mouseButton(true, 50, 75);
    // Press and release arrive in the same frame. Looking only at the button's state at the end of
    // the frame would miss such a click.
    mouseButton(false, 50, 75);
    tick();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ui().position(), Vec2(50, 25));
    // Window y 25 is screen y 100 - 25 = 75, the middle of the button.
    mouseButton(true, 50, 25);
    mouseButton(false, 50, 25);
    tick();
    EXPECT_EQ(clicks, 1);
    // The mouse is one touch while the button is held: each press is listed as begun, its lift in
    // the next frame, beside the next press's touch.
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches()[0].position, Vec2(50, 25));
    EXPECT_EQ(touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(touches()[1].position, Vec2(50, 75));
    tick();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, TheRightButtonDoesNotClick) {
    int clicks = 0;
    element("Button", {50, 75}).addComponent<Button>().onClick.addListener([&clicks] { ++clicks; });
    // The right button stands for a pinch, so it makes touches but must not press what lies under
    // it.
    mouseButton(true, 50, 25, SDL_BUTTON_RIGHT);
    mouseButton(false, 50, 25, SDL_BUTTON_RIGHT);
    tick();
    EXPECT_EQ(clicks, 0);
}

TEST_F(SdlInputTest, AResizedWindowBecomesTheScreenSize) {
    display->window().resize(120, 80);
    // The new size arrives as a window event, so it takes a tick before Screen knows it.
    tick();
    EXPECT_EQ(Screen::of(app).width(), 120);
    EXPECT_EQ(Screen::of(app).height(), 80);
    // The UI lays itself out on the same size; the settings keep the book's reference resolution.
    EXPECT_EQ(RectTransform::screenSize(app), Vec2(120, 80));
    EXPECT_EQ(RectTransform::screenSize(app.settings()), Vec2(kWidth, kHeight));
    motion(0, 0);
    tick();
    // The top edge is now at y = 80. Flipping with the old height would give 100.
    EXPECT_EQ(ui().position(), Vec2(0, 80));
}

TEST_F(SdlInputTest, PositionsAreScaledWhenTheWindowIsSmallerThanTheScreen) {
    // A window of half the Screen's size, as on a high-density display whose drawable has two
    // pixels per window unit.
    display->window().resize(kWidth / 2, kHeight / 2);
    tick();
    // The resize has just shrunk the Screen along with the window. Setting it back is what makes
    // the two differ, with two pixels to each window unit.
    Screen::of(app).setSize(kWidth, kHeight);
    app.settings().set("screen.width", std::to_string(kWidth));
    app.settings().set("screen.height", std::to_string(kHeight));
    motion(25, 10);
    tick();
    // x is 25 * 2 = 50, and y is (50 - 10) * 2 = 80: flipped within the window's height of 50,
    // then doubled.
    EXPECT_EQ(ui().position(), Vec2(50, 80));
    mouseButton(true, 50, 40);
    tick();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches()[0].position, Vec2(100, 20));
}

TEST_F(SdlInputTest, TwoFingersAreTwoTouchesWithTheirPhasesAndTheFirstIsThePointer) {
    // SDL's ids, 501 and 502, are mapped to the small ids 0 and 1 in the order of arrival. The
    // fractions (0.25, 0.5) land at (50, 50) and (0.75, 0.25) at (150, 75).
    finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 502, 0.75f, 0.25f);
    tick();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches()[0].id, 0);
    EXPECT_EQ(touches()[1].id, 1);
    EXPECT_EQ(touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(touches()[0].position, Vec2(50, 50));
    EXPECT_EQ(touches()[1].position, Vec2(150, 75));
    EXPECT_TRUE(ui().held());
    EXPECT_EQ(ui().position(), Vec2(50, 50));

    // 0.8 of 200 is 160, ten to the right of 150, at the same height.
    finger(SDL_FINGERMOTION, 502, 0.8f, 0.25f);
    tick();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(touches()[1].phase, TouchPhase::Moved);
    EXPECT_EQ(touches()[1].delta, Vec2(10, 0));
    EXPECT_EQ(ui().position(), Vec2(50, 50));  // the second finger is not the pointer

    // The lifted finger stays in the list for this one frame as Ended, so the second finger keeps
    // index 1 until the next.
    finger(SDL_FINGERUP, 501, 0.25f, 0.5f);
    tick();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(touches()[1].phase, TouchPhase::Stationary);
    EXPECT_FALSE(ui().present());  // a touch pointer goes away with its finger

    finger(SDL_FINGERUP, 502, 0.8f, 0.25f);
    tick();
    ASSERT_EQ(touches().size(), 1u);
    // Index 0 is the second finger now; the first left the list after its Ended frame.
    EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
    tick();
    EXPECT_TRUE(touches().empty());
}

TEST_F(SdlInputTest, MouseEventsSdlMakesFromAFingerAreNotCountedTwice) {
    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL puts this id on mouse events that it makes from touches. The event is built by hand
    // because mouseButton() leaves the field at 0.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    // Far from the finger, so counting the event would show, as a second touch or as a pointer
    // moved away from the middle.
    e.button.x = 10;
    e.button.y = 10;
    push(e);
    tick();
    ASSERT_EQ(touches().size(), 1u);
    EXPECT_EQ(touches()[0].position, Vec2(100, 50));
    EXPECT_EQ(ui().position(), Vec2(100, 50));
}

TEST_F(SdlInputTest, ThePointerLeavingTheWindowHoversNothing) {
    element("Panel", {100, 50}).addComponent<Button>();
    motion(100, 50);
    tick();
    ASSERT_NE(ui().hovered(), nullptr);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    push(e);
    tick();
    EXPECT_FALSE(ui().present());
    EXPECT_EQ(ui().hovered(), nullptr);
    // Motion alone brings the pointer back; no event for entering the window is pushed.
    motion(100, 50);
    tick();
    EXPECT_NE(ui().hovered(), nullptr);
}

// Holding Ctrl, or the right button, makes the mouse two fingers mirrored about the point pressed.
TEST_F(SdlInputTest, TheMousePinchSubstituteSpreadsTwoTouchesAsTheMouseMovesOut) {
    // Both ways run through the same steps. Each round must let go of all it holds, or the second
    // would start with touches in the list.
    for (const bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl ? "Ctrl + left button" : "right button");
        if (ctrl) key(SDLK_LCTRL);
        mouseButton(true, 100, 50, ctrl ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
        tick();
        ASSERT_EQ(touches().size(), 2u);
        float last = glm::length(touches()[0].position - touches()[1].position);
        // Both fingers start on the pressed point, so the distance begins at zero.
        EXPECT_EQ(last, 0);
        for (int x : {120, 140, 170}) {
            motion(x, 50);
            tick();
            ASSERT_EQ(touches().size(), 2u);
            EXPECT_EQ(touches()[0].phase, TouchPhase::Moved);
            EXPECT_EQ(touches()[1].phase, TouchPhase::Moved);
            // The middle stays at the pressed point while the fingers part. At x = 120 they are at
            // 120 and 80, so the distance is 40, twice the mouse's way of 20.
            EXPECT_EQ((touches()[0].position + touches()[1].position) * 0.5f, Vec2(100, 50));
            const float now = glm::length(touches()[0].position - touches()[1].position);
            EXPECT_FLOAT_EQ(now, 2.0f * static_cast<float>(x - 100));
            EXPECT_GT(now, last);
            last = now;
        }
        mouseButton(false, 170, 50, ctrl ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
        if (ctrl) key(SDLK_LCTRL, false);
        tick();
        ASSERT_EQ(touches().size(), 2u);
        EXPECT_EQ(touches()[0].phase, TouchPhase::Ended);
        tick();
        EXPECT_TRUE(touches().empty());
    }
}

TEST_F(SdlInputTest, ShiftDragMovesTwoTouchesTogether) {
    key(SDLK_RSHIFT);
    mouseButton(true, 100, 50);
    // The press needs a frame of its own: the touches begin in this one, and the motion after it
    // counts as their movement.
    tick();
    motion(110, 40);
    tick();
    ASSERT_EQ(touches().size(), 2u);
    // The mouse went from y 50 to y 40 in the window, which is up, so the screen's delta is +10.
    EXPECT_EQ(touches()[0].delta, Vec2(10, 10));
    EXPECT_EQ(touches()[1].delta, Vec2(10, 10));
    EXPECT_TRUE(input->shiftHeld());
}

TEST_F(SdlInputTest, TypedTextGoesIntoTheFocusedFieldAndBackspaceTakesWholeCharacters) {
    auto& field = element("Field", {100, 50}).addComponent<InputField>();
    std::string ended;
    field.onEndEdit.addListener([&ended](std::string t) { ended = std::move(t); });
    mouseButton(true, 100, 50);
    mouseButton(false, 100, 50);
    tick();
    ASSERT_TRUE(field.isFocused());
    tick();  // text input is switched on once a field has the focus
    EXPECT_TRUE(input->textInputOn());
    text("ab");
    text("\u0e01");                  // ก
    text("\u0e19\u0e49\u0e33");      // น้ำ: a consonant, a tone mark and a vowel, three characters
    tick();
    // Three text events of one frame are added in the order they came, none replacing another.
    EXPECT_EQ(field.text, "ab\u0e01\u0e19\u0e49\u0e33");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    tick();
    // Each of these Thai characters takes three bytes in UTF-8. Two backspaces remove the vowel
    // and the tone mark, six bytes, and leave the consonant; removing bytes would leave a broken
    // character.
    EXPECT_EQ(field.text, "ab\u0e01\u0e19");
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    tick();
    // Three more take the two consonants and the "b".
    EXPECT_EQ(field.text, "a");
    key(SDLK_RETURN);
    tick();
    EXPECT_FALSE(field.isFocused());
    // Return ends the edit and hands over the final text.
    EXPECT_EQ(ended, "a");
    tick();
    EXPECT_FALSE(input->textInputOn());
}

TEST_F(SdlInputTest, NoTextGoesAnywhereWithoutFocus) {
    auto& field = element("Field", {100, 50}).addComponent<InputField>();
    field.text = "keep";
    text("x");
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    tick();
    EXPECT_EQ(field.text, "keep");
    EXPECT_FALSE(input->textInputOn());
    // A press elsewhere takes the focus away; text after it goes nowhere.
    field.focus();
    tick();
    // Window (10, 10) is screen (10, 90), well outside the field around (100, 50).
    mouseButton(true, 10, 10);
    mouseButton(false, 10, 10);
    // Comes in the same frame as the press. Events must be handled in their order, or the field
    // would still have the focus when "y" arrives.
    text("y");
    tick();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(field.text, "keep");
}

TEST_F(SdlInputTest, EscapeEndsTheEditAndDropsWhatIsTypedAfterIt) {
    auto& field = element("Field", {100, 50}).addComponent<InputField>();
    field.focus();
    tick();
    text("a");
    // Sits between two texts of one frame: "a" was typed before it and stays, "b" comes after it
    // and is dropped. Escape ends the edit without undoing it.
    key(SDLK_ESCAPE);
    text("b");
    tick();
    // The next frame must drop text as well, as the focus does not come back.
    text("c");
    tick();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(field.text, "a");
}

TEST_F(SdlInputTest, LosingTheWindowFocusCancelsTouchesAndThePressWithoutAClick) {
    int clicks = 0;
    element("Button", {50, 75}).addComponent<Button>().onClick.addListener([&clicks] { ++clicks; });
    // A finger and the mouse are both down, so losing the focus has two touches to cancel.
    finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    mouseButton(true, 50, 25);
    tick();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    // The release lands on the button that was pressed. It would be a click if the press had
    // outlived the loss of focus.
    mouseButton(false, 50, 25);
    tick();
    EXPECT_EQ(clicks, 0);
    for (const Touch& t : touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled);
    // The loop above passes on an empty list, so the count is needed to show that both touches
    // were reported as cancelled.
    EXPECT_EQ(touches().size(), 2u);
    tick();
    EXPECT_TRUE(touches().empty());
}

TEST_F(SdlInputTest, TheWheelPinchesAboutTheMouse) {
    // The wheel event pushed here sets no position, so the pinch centre comes from this motion.
    motion(100, 50);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    push(e);
    tick();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_EQ(touches()[0].position, Vec2(100 - MouseTouches::kWheelRadius, 50));
    const float before = glm::length(touches()[0].position - touches()[1].position);
    // The fingers begin at their resting distance, and the notch moves them one frame later, so
    // the spread shows only after a second tick.
    tick();
    ASSERT_EQ(touches().size(), 2u);
    EXPECT_GT(glm::length(touches()[0].position - touches()[1].position), before);
}

}  // namespace
}  // namespace arbook
