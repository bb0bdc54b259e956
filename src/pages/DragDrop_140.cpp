/*
 * Carries one picture item through its drag and pays out its points. Picking it up publishes it in
 * instance, through which DropDetect writes enterCell. Letting go returns it home, hands its score
 * to the target's page if a target is set, and lets the page turn again.
 */
#include "pages/DragDrop_140.h"

#include "pages/DropDetect.h"
#include "pages/Page_140.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(DragDrop_140) {
    type.field("score", &DragDrop_140::score)
        .field("enterCell", &DragDrop_140::enterCell)
        .field("firstPos", &DragDrop_140::firstPos)
        .state("originParent", [](const DragDrop_140& d) { return Ref<Node>(d.originParentNode()); })
        .op("Reset", &DragDrop_140::Reset)
        .global("instance", &DragDrop_140::instance, Ref<DragDrop_140>());
}

void DragDrop_140::Reset() { backToFirstPos(); }

void DragDrop_140::onBeginDrag(const PointerEvent&) {
    instance = this;
    pickUpHome();
    if (Page_140* page = Page_140::instance.get()) page->setTurning(false);
}

void DragDrop_140::onEndDrag(const PointerEvent&) {
    putDown();
    Reset();
    if (DropDetect* target = enterCell.get()) {
        if (Page_140* page = target->p140.get()) page->ProcessScore(score);
        else missing_.check(*this, false, "p140 of the drop target " + target->node().path());
        // Hidden rather than destroyed, because Page_140::Reset switches the items in dragObjects
        // on again.
        node().setActive(false);
    }
    if (Page_140* page = Page_140::instance.get()) page->setTurning(true);
}

}  // namespace arbook
