#include "media/InteractiveLabel.h"

#include <cmath>
#include <cstdlib>

#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Math.h"
#include "platform/Registry.h"
#include "platform/gui/Gui.h"
#include "platform/physics/Camera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/Screen.h"

namespace arbook {

namespace {

// Longest line of sight the visibility test looks along, world units.
constexpr float kSightDistance = 100000;

}  // namespace

Camera* InteractiveLabel::mainCam() {
    SystemLock* lock = SystemLock::systemLock.get();
    if (!missing_.check(*this, lock != nullptr, "SystemLock.systemLock")) return nullptr;
    Camera* cam = lock->mainCam.get();
    missing_.check(*this, cam != nullptr, "SystemLock.mainCam");
    return cam;
}

void InteractiveLabel::onUpdate() {
    if (!showLabelWhenYouSeeObject) return;
    Camera* cam = mainCam();
    if (!cam) return;
    const Vec3 p = cam->worldToScreenPoint(node().position());
    const Ray ray = cam->screenPointToRay(Vec2(p.x, p.y));
    PhysicsWorld* physics = PhysicsWorld::find(app());
    if (!physics) return;  // nothing can be hit: the visibility stays as it is
    if (auto hit = physics->raycast(ray, kSightDistance)) isShow = hit->node == &node();
}

void InteractiveLabel::onGui() {
    if (isShow) DrawLabel(rect, node().name());
}

void InteractiveLabel::DrawLabel(GuiRect rectLabel, const std::string& /*contentName*/) {
    Camera* cam = mainCam();
    Gui* gui = app().services().find<Gui>();
    if (!cam || !missing_.check(*this, gui != nullptr, "the GUI service")) return;

    const Vec3 p = cam->worldToScreenPoint(node().position());
    pos = Vec2(p.x, p.y);
    const Screen& screen = Screen::of(app());
    const int width = screen.width();
    const int height = screen.height();
    const float halfW = static_cast<float>(width / 2);  // integer halves, truncated
    const float halfH = static_cast<float>(height / 2);
    const float h = static_cast<float>(height);

    direction_x = p.x > halfW ? 1 : -1;
    direction_y = p.y > halfH ? -1 : 1;
    const float dx = static_cast<float>(direction_x);
    const float dy = static_cast<float>(direction_y);
    rect.x = p.x - label_size.x * 0.5f + std::abs(halfW - p.x) * factorScale_x * dx + extend_x * dx;
    rect.y = (h - (p.y + label_size.y * 0.5f)) + std::abs(halfH - p.y) * factorScale_y * dy + extend_y * dy;
    rect.width = label_size.x;
    rect.height = label_size.y;

    // The leader line runs from the part towards the box stored before this step.
    const Vec2 from(p.x, h - p.y);
    const Vec2 to = rectLabel.center();
    const Vec2 span = to - from;
    const float spanLength = length(span);
    // A part exactly at the box centre has no direction to draw in; a line would be made of NaNs.
    if (spanLength > 0 && std::isfinite(spanLength)) {
        const Vec2 d = span / spanLength;
        gui->line(from + d * space_start_Line, to - d * space_end_Line, lineColor, lineWidth, true);
    }

    gui->setColor(Color{1, 1, 1, 1});
    SystemLock* lock = SystemLock::systemLock.get();
    gui->setSkinFont(lock->font);
    gui->setButtonFontSize(lock->fontSize);
    if (gui->button(rect, text)) _event();
}

ARBOOK_REGISTER(InteractiveLabel) {
    type.about(
            "a clickable label box for one part of a model, drawn on the screen with a leader line to the "
            "part")
        .needsInScene("SystemLock",
                      "the lock controller that locks found content to the screen and runs its buttons");
    type.field("text", &InteractiveLabel::text, "caption of the box")
        .field("label_size", &InteractiveLabel::label_size, "box width and height, pixels")
        .field("extend_x", &InteractiveLabel::extend_x, "fixed extra push away from the centre, pixels")
        .field("extend_y", &InteractiveLabel::extend_y,
               "fixed extra push away from the centre, pixels, vertically")
        .field("factorScale_x", &InteractiveLabel::factorScale_x,
               "push as a fraction of the part's distance from the centre")
        .field("factorScale_y", &InteractiveLabel::factorScale_y,
               "vertical push as a fraction of the part's distance from the centre")
        .field("lineColor", &InteractiveLabel::lineColor, "colour of the leader line")
        .field("lineWidth", &InteractiveLabel::lineWidth, "width of the leader line, pixels")
        .field("space_start_Line", &InteractiveLabel::space_start_Line,
               "gap between the part and the line's start")
        .field("space_end_Line", &InteractiveLabel::space_end_Line,
               "gap between the line's end and the box centre")
        .field("showLabelWhenYouSeeObject", &InteractiveLabel::showLabelWhenYouSeeObject,
               "show only while the camera sees this part first")
        .field("_event", &InteractiveLabel::_event, "fired when the box is clicked")
        .state(
            "pos", [](const InteractiveLabel& l) { return l.screenPosition(); },
            "the part's position on the screen")
        .state(
            "rect", [](const InteractiveLabel& l) { return l.labelRect(); }, "the box on the screen")
        .state(
            "direction_x", [](const InteractiveLabel& l) { return l.directionX(); },
            "+1 or -1: the side the box is pushed to horizontally")
        .state(
            "direction_y", [](const InteractiveLabel& l) { return l.directionY(); },
            "+1 or -1: the side the box is pushed to vertically")
        .state(
            "isShow", [](const InteractiveLabel& l) { return l.shown(); }, "whether the box is shown");
}

}  // namespace arbook
