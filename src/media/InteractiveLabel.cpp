/*
 * Works in two steps that meet in isShow: the update step may decide by a ray whether the part is
 * in sight, and the GUI step draws only while isShow is set. Drawing projects the node's position
 * to the screen, derives the box from it, then draws the leader line and the button. Both steps
 * take their camera from mainCam(), so without a lock controller or a camera the first leaves
 * isShow alone and the second draws nothing.
 */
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

// Looks the camera up afresh on each call, so a switch of camera is followed at once. A non-null
// result also proves that the lock controller exists, which DrawLabel() relies on.
Camera* InteractiveLabel::mainCam() {
    SystemLock* lock = SystemLock::systemLock.get();
    if (!missing_.check(*this, lock != nullptr, "SystemLock.systemLock")) return nullptr;
    Camera* cam = lock->mainCam.get();
    missing_.check(*this, cam != nullptr, "SystemLock.mainCam");
    return cam;
}

void InteractiveLabel::onUpdate() {
    // With the option off isShow is not touched here, so a label that starts with its initial true
    // stays shown.
    if (!showLabelWhenYouSeeObject) return;
    Camera* cam = mainCam();
    if (!cam) return;
    const Vec3 p = cam->worldToScreenPoint(node().position());
    const Ray ray = cam->screenPointToRay(Vec2(p.x, p.y));
    PhysicsWorld* physics = PhysicsWorld::find(app());
    if (!physics) return;  // nothing can be hit: the visibility stays as it is
    // Only a hit on this very node counts; a hit on a child node hides the label. A ray that hits
    // nothing leaves isShow as it was.
    if (auto hit = physics->raycast(ray, kSightDistance)) isShow = hit->node == &node();
}

void InteractiveLabel::onGui() {
    if (isShow) DrawLabel(rect, node().name());
}

// The old box comes in by value because rect is overwritten below before the line is drawn; a
// reference to rect would make the line aim at the new box instead.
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

    // Screen y grows upward and GUI y downward, so a part in the upper half gets -1 to push its
    // box up. A part exactly on a centre line counts as left or lower.
    direction_x = p.x > halfW ? 1 : -1;
    direction_y = p.y > halfH ? -1 : 1;
    const float dx = static_cast<float>(direction_x);
    const float dy = static_cast<float>(direction_y);
    // Centres the box on the part, then pushes it outward. On an 800 by 600 screen with the
    // default size and factors and no extra push, a part at (600, 450) gives x = 600 - 50 + 200 *
    // 0.5 = 650 and y = (600 - 465) - 150 * 0.5 = 60.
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
        // Both gaps are cut off along the unit direction: with the defaults 10 and 20, a span of
        // 100 pixels leaves a line of 70.
        gui->line(from + d * space_start_Line, to - d * space_end_Line, lineColor, lineWidth, true);
    }

    gui->setColor(Color{1, 1, 1, 1});
    SystemLock* lock = SystemLock::systemLock.get();
    // No null test is needed for the controller, since mainCam() has already returned a camera in
    // this call.
    gui->setSkinFont(lock->font);
    gui->setButtonFontSize(lock->fontSize);
    // The call draws the button and reports the click in one, so the event's handlers run inside
    // the GUI step.
    if (gui->button(rect, text)) _event();
}

ARBOOK_REGISTER(InteractiveLabel) {
    type.field("text", &InteractiveLabel::text)
        .field("label_size", &InteractiveLabel::label_size)
        .field("extend_x", &InteractiveLabel::extend_x)
        .field("extend_y", &InteractiveLabel::extend_y)
        .field("factorScale_x", &InteractiveLabel::factorScale_x)
        .field("factorScale_y", &InteractiveLabel::factorScale_y)
        .field("lineColor", &InteractiveLabel::lineColor)
        .field("lineWidth", &InteractiveLabel::lineWidth)
        .field("space_start_Line", &InteractiveLabel::space_start_Line)
        .field("space_end_Line", &InteractiveLabel::space_end_Line)
        .field("showLabelWhenYouSeeObject", &InteractiveLabel::showLabelWhenYouSeeObject)
        .field("_event", &InteractiveLabel::_event)
        .state("pos", [](const InteractiveLabel& l) { return l.screenPosition(); })
        .state("rect", [](const InteractiveLabel& l) { return l.labelRect(); })
        .state("direction_x", [](const InteractiveLabel& l) { return l.directionX(); })
        .state("direction_y", [](const InteractiveLabel& l) { return l.directionY(); })
        .state("isShow", [](const InteractiveLabel& l) { return l.shown(); });
}

}  // namespace arbook
