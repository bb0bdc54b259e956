#include "pages/DropDetect.h"

#include "pages/DragDrop_140.h"
#include "pages/Page_140.h"
#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderInput.h"

namespace arbook {

ARBOOK_REGISTER(DropDetect) { type.required("p140", &DropDetect::p140); }

void DropDetect::onColliderOver() {
    log().info("DROP");
    if (DragDrop_140* item = DragDrop_140::instance.get()) item->enterCell = this;
}

void DropDetect::onColliderPress() {
    pressedHere_ = true;
    pressAt_ = ColliderInput::of(app()).pointer().position;
}

void DropDetect::onUpdate() {
    if (!pressedHere_) return;
    ColliderInput& input = ColliderInput::of(app());
    Collider* pressed = input.pressed();
    if (pressed && &pressed->node() == &node()) return;  // still held
    pressedHere_ = false;
    // Only a press that moved past the UI's drag threshold was a drag.
    const float threshold = static_cast<float>(app().settings().getNumber("ui.dragThreshold", 10));
    if (length(input.pointer().position - pressAt_) >= threshold) dragEndedHere();
}

void DropDetect::dragEndedHere() {
    log().info("DROP");
    // A drag that began on the target carries no item: the last item picked up was dropped (or put
    // back) already, and scoring it again would count points for a drop that never happened. The
    // total stays the sum of the items dropped.
}

}  // namespace arbook
