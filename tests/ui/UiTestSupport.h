#pragma once
// Shared set-up for the UI tests: an app with the UI services on a 400 by 300 screen, a root canvas,
// helpers that build elements, and a component that records every pointer event it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Event.h"
#include "platform/FieldTraits.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInput.h"
#include "platform/ui/UiInstall.h"

namespace arbook::uitest {

inline constexpr double kFrame = 1.0 / 60;

// Records the pointer events of its node as "kind:node" lines into a shared list.
class Recorder : public Component,
                 public PointerEnterHandler,
                 public PointerLeaveHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public DropHandler {
public:
    std::vector<std::string>* out = nullptr;
    void onPointerEnter(const PointerEvent&) override { add("enter"); }
    void onPointerLeave(const PointerEvent&) override { add("leave"); }
    void onPointerDown(const PointerEvent&) override { add("down"); }
    void onPointerUp(const PointerEvent&) override { add("up"); }
    void onPointerClick(const PointerEvent&) override { add("click"); }
    void onBeginDrag(const PointerEvent&) override { add("begin"); }
    void onDrag(const PointerEvent&) override { add("drag"); }
    void onEndDrag(const PointerEvent&) override { add("end"); }
    void onDrop(const PointerEvent&) override { add("drop"); }

private:
    void add(const char* kind) {
        if (out) out->push_back(std::string(kind) + ":" + node().name());
    }
};

// Resolves scene references against the running app, for binding events as scene data does.
class TestReadContext : public ReadContext {
public:
    explicit TestReadContext(App& app) : app_(app) {}
    void error(const std::string& what) override { errors.push_back(location + ": " + what); }
    Node* resolveNode(const std::string& ref) override {
        Node* n = app_.findPath(ref.size() > 1 && ref[0] == '@' ? ref.substr(1) : ref);
        if (!n) error("no node " + ref);
        return n;
    }
    bool assetExists(const std::string&) override { return true; }
    void later(std::function<void()> work) override { work(); }
    std::vector<std::string> errors;

private:
    App& app_;
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        app.settings().set("screen.width", "400");
        app.settings().set("screen.height", "300");
        installUi(app);
        input = &app.service<UIInput>();
        canvasNode = &app.createNode("Canvas");
        canvasNode->addComponent<Canvas>();
    }

    // An element under `parent` (the canvas by default) at `anchored` from the parent's pivot, with an
    // image unless `image` is false.
    Node& element(const std::string& name, Vec2 anchored, Vec2 size, Node* parent = nullptr, bool image = true) {
        Node& n = app.createNode(name, parent ? parent : canvasNode);
        auto& rt = n.addComponent<RectTransform>();
        rt.anchoredPosition = anchored;
        rt.size = size;
        if (image) n.addComponent<Image>();
        return n;
    }
    // An element with a Recorder writing into `events`.
    Node& recorded(const std::string& name, Vec2 anchored, Vec2 size, Node* parent = nullptr) {
        Node& n = element(name, anchored, size, parent);
        n.addComponent<Recorder>().out = &events;
        return n;
    }
    // The screen point at the centre of a node's rectangle.
    static Vec2 centerOf(const Node& n) { return RectTransform::frameOf(n).center(); }

    void frame() { app.tick(kFrame); }
    void binds(EventBinding& event, const std::string& json, const std::vector<std::string>& eventTypes) {
        TestReadContext ctx(app);
        ASSERT_TRUE(EventBinding::load(Json::parse(json), event, eventTypes, ctx));
        ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    }

    App app;
    UIInput* input = nullptr;
    Node* canvasNode = nullptr;
    std::vector<std::string> events;
};

}  // namespace arbook::uitest
