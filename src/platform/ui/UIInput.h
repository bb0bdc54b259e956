#pragma once
// Pointer input for the screen-space UI: a service fed with pointer samples (a mouse, or a touch
// mapped onto a pointer) that, in FramePhase::Events, hit-tests the UI and delivers pointer events to
// the handler interfaces of PointerEvent.h; typed text goes to the focused InputField. What no UI
// element takes is handed to the WorldPointerSink, if one is connected. Rules: README.md.
//
// Feeding may happen at any time on the main thread; what was fed is processed in order in the next
// Events phase. A frame without any sample still processes one at the last position, so that
// elements moving under a still pointer get their enter and leave events.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/WorldPointerSink.h"

namespace arbook {

class App;
class InputField;

// One state of the pointer.
struct PointerSample {
    Vec2 position{0, 0};    // screen pixels, origin bottom-left, y up
    bool pressed = false;   // went down at `position`
    bool released = false;  // went up at `position` (after the press when both are set: a quick tap)
    bool present = true;    // false: no pointer at all (no finger on the screen); ends any press
};

class UIInput {
public:
    static constexpr const char* kName = "UIInput";
    // Hooks into the app's Events phase. Prefer installUi(app) (UiInstall.h), which provides it.
    explicit UIInput(App& app);
    ~UIInput();
    UIInput(const UIInput&) = delete;
    UIInput& operator=(const UIInput&) = delete;

    // The app's UIInput, provided on first use if that is safe now (see UiInstall.h); nullptr, after
    // an error line, if not.
    static UIInput* of(App& app);

    // --- feeding ---
    void feed(const PointerSample& sample);
    void moveTo(Vec2 position) { feed({position, false, false, true}); }
    void press(Vec2 position) { feed({position, true, false, true}); }
    void release(Vec2 position) { feed({position, false, true, true}); }
    // Press and release at one point in one sample.
    void tap(Vec2 position) { feed({position, true, true, true}); }
    // The pointer goes away (a touch pointer after its finger lifted).
    void leave() { feed({position_, false, false, false}); }
    // Text typed on the keyboard (UTF-8), a backspace and the enter key, for the focused field.
    void typeText(std::string utf8);
    void backspace();
    void submit();

    // Processes everything fed since the last call; the Events phase calls it.
    void process();

    // --- state (after the last processed sample) ---
    Vec2 position() const { return position_; }
    bool present() const { return present_; }
    bool held() const { return held_; }
    bool dragging() const { return dragging_; }
    // The element under the pointer that takes it, or nullptr.
    Node* hovered() const { return hovered_.empty() ? nullptr : hovered_.front().get(); }
    // The element the current press went down on, or nullptr.
    Node* pressedElement() const { return pressHit_.get(); }
    // The node receiving the current drag, or nullptr.
    Node* dragTarget() const { return dragging_ ? dragTarget_.get() : nullptr; }
    // The top-most element that takes the pointer at a screen point now.
    Node* hitTest(Vec2 screen) const;

    // The field that has the focus, or nullptr.
    InputField* focused() const;
    // Moves the focus (nullptr: none), ending the edit of the field that had it.
    void setFocus(InputField* field);

    // Pixels the pointer must move from where it went down before a drag begins (setting
    // "ui.dragThreshold", default 10).
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Connects the 3D side (nullptr: none). Not owned: disconnect it before it goes.
    void setWorldSink(WorldPointerSink* sink) { world_ = sink; }
    WorldPointerSink* worldSink() const { return world_; }

private:
    friend class InputField;
    // Forgets the focus of a field that is switched off, without ending its edit.
    void dropFocus(const InputField* field);

    struct Queued {
        enum class Kind { Pointer, Text, Backspace, Submit } kind;
        PointerSample sample;
        std::string text;
    };
    void handle(const PointerSample& sample);
    void hover(Node* hit, const PointerEvent& e);
    void pressAt(Node* hit, PointerEvent& e);
    void dragStep(PointerEvent& e);
    void releaseAt(Node* hit, PointerEvent& e);
    PointerEvent event(Node* hit, Vec2 delta) const;
    void forgetPress();

    App& app_;
    std::shared_ptr<UIInput*> self_;  // read by the phase hook; cleared when this service goes
    std::vector<Queued> queue_;
    WorldPointerSink* world_ = nullptr;
    float dragThreshold_ = 10;

    Vec2 position_{0, 0};
    bool present_ = false;
    bool held_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    bool pressOnUi_ = false;
    Vec2 pressPosition_{0, 0};
    std::vector<Ref<Node>> hovered_;  // the hovered element and its ancestors, deepest first
    Ref<Node> pressHit_, downTarget_, upTarget_, clickTarget_, dragTarget_;
    Ref<InputField> focus_;
};

}  // namespace arbook
