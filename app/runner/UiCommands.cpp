// Scenario commands for the pointer, the UI widgets and what they show.

#include <cmath>

#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/physics/Renderer.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIInput.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

UIInput& pointer(ScenarioRunner& runner) {
    auto* input = runner.app().services().find<UIInput>();
    if (!input) throw ScenarioError("this run has no UI input");
    return *input;
}

bool underCanvas(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        if (p->getComponent<RectTransform>()) return true;
    }
    return false;
}

// Where NODE lies on the screen: the centre of a UI element's rectangle, or a 3D node's position seen
// through the top-most camera that draws its layer.
Vec2 screenPointOf(ScenarioRunner& runner, const std::string& path) {
    Node& n = runner.node(path);
    if (underCanvas(n)) {
        const ScreenFrame f = RectTransform::frameOf(n);
        return f.toScreen((Vec2(0.5f, 0.5f) - f.pivot) * f.size);
    }
    auto cameras = Cameras::of(runner.app()).inDrawOrder();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        Camera* c = *it;
        if (!c->drawsLayer(n.layer())) continue;
        const Vec3 p = c->worldToScreenPoint(n.position());
        if (p.z > 0) return {p.x, p.y};
    }
    throw ScenarioError("node \"" + path + "\" is neither a UI element nor in front of a camera that draws its layer");
}

Vec2 pointArg(ScenarioRunner& runner, const ScenarioRunner::Args& args, std::size_t at) {
    if (args.size() - at == 2)
        return {static_cast<float>(numberArg(args[at], "X")), static_cast<float>(numberArg(args[at + 1], "Y"))};
    return screenPointOf(runner, args[at]);
}

template <class T>
T& widget(ScenarioRunner& runner, const std::string& path, const char* what) {
    T* w = runner.node(path).getComponent<T>();
    if (!w) throw ScenarioError("node \"" + path + "\" has no " + what);
    return *w;
}

}  // namespace

ARBOOK_SCENARIO_COMMAND(tap, "tap", "tap NODE", 1, 1) {
    pointer(runner).tap(screenPointOf(runner, args[0]));
    runner.frames(1);
}

ARBOOK_SCENARIO_COMMAND(press, "press", "press NODE", 1, 1) {
    pointer(runner).press(screenPointOf(runner, args[0]));
    runner.frames(1);
}

ARBOOK_SCENARIO_COMMAND(release, "release", "release", 0, 0) {
    UIInput& in = pointer(runner);
    in.release(in.position());
    runner.frames(1);
}

ARBOOK_SCENARIO_COMMAND(pointerAt, "pointer", "pointer X Y", 2, 2) {
    pointer(runner).moveTo({static_cast<float>(numberArg(args[0], "X")), static_cast<float>(numberArg(args[1], "Y"))});
    runner.frames(1);
}

// drag NODE to NODE | drag NODE to X Y: down on the first, ten moves a frame apart, up at the end.
ARBOOK_SCENARIO_COMMAND(drag, "drag", "drag NODE to NODE | drag NODE to X Y", 3, 4) {
    if (args[1] != "to") throw ScenarioError("usage: drag NODE to NODE | drag NODE to X Y");
    const Vec2 from = screenPointOf(runner, args[0]);
    const Vec2 to = pointArg(runner, args, 2);
    UIInput& in = pointer(runner);
    in.press(from);
    runner.frames(1);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
        in.moveTo(from + (to - from) * (static_cast<float>(i) / kSteps));
        runner.frames(1);
    }
    in.release(to);
    runner.frames(1);
}

ARBOOK_SCENARIO_COMMAND(type, "type", "type NODE \"TEXT\"", 2, 2) {
    auto& field = widget<InputField>(runner, args[0], "InputField");
    UIInput& in = pointer(runner);
    in.setFocus(&field);
    in.typeText(args[1]);
    runner.frames(1);
}

ARBOOK_SCENARIO_COMMAND(select, "select", "select NODE INDEX", 2, 2) {
    widget<Dropdown>(runner, args[0], "Dropdown").setValue(intArg(args[1], "INDEX"));
}

ARBOOK_SCENARIO_COMMAND(slide, "slide", "slide NODE VALUE", 2, 2) {
    widget<Slider>(runner, args[0], "Slider").setValue(static_cast<float>(numberArg(args[1], "VALUE")));
}

ARBOOK_SCENARIO_COMMAND(toggle, "toggle", "toggle NODE on|off", 2, 2) {
    widget<Toggle>(runner, args[0], "Toggle").setIsOn(yesNoArg(args[1]));
}

ARBOOK_SCENARIO_COMMAND(expectText, "expect text", "expect text NODE \"TEXT\"", 2, 2) {
    Node& n = runner.node(args[0]);
    std::string got;
    if (auto* t = n.getComponent<Text>()) got = t->text;
    else if (auto* f = n.getComponent<InputField>()) got = f->text;
    else throw ScenarioError("node \"" + args[0] + "\" has no Text or InputField");
    if (got != args[1]) throw ScenarioFailure("\"" + got + "\"");
}

ARBOOK_SCENARIO_COMMAND(expectToggle, "expect toggle", "expect toggle NODE on|off", 2, 2) {
    const bool on = widget<Toggle>(runner, args[0], "Toggle").isOn;
    if (on != yesNoArg(args[1])) throw ScenarioFailure(on ? "on" : "off");
}

ARBOOK_SCENARIO_COMMAND(expectColor, "expect color", "expect color NODE R G B A", 5, 5) {
    Node& n = runner.node(args[0]);
    Color c;
    if (auto* g = n.getComponent<Graphic>()) c = g->color;
    else if (auto* r = n.getComponent<Renderer>()) c = r->material.color;
    else throw ScenarioError("node \"" + args[0] + "\" has no Image, Text or Renderer");
    const float want[4] = {static_cast<float>(numberArg(args[1], "R")), static_cast<float>(numberArg(args[2], "G")),
                           static_cast<float>(numberArg(args[3], "B")), static_cast<float>(numberArg(args[4], "A"))};
    const float got[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        if (std::abs(want[i] - got[i]) > 2e-3f)
            throw ScenarioFailure(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
                                  std::to_string(c.a));
    }
}

}  // namespace arbook
