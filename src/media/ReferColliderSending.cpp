/*
 * Hands each press on its node's collider to a media controller, without checking whether a tap is
 * due; a VDOManager controls that by enabling and disabling the collider.
 */
#include "media/ReferColliderSending.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ReferColliderSending) {
    type.about(
        "sits on a node with a collider (a content's click area) and forwards a press on it to a media "
        "controller as ClickedNow()");
    // May be left empty in the scene for an interactive VDOManager, whose onStart() writes itself
    // in here.
    type.field("vdoManager", &ReferColliderSending::vdoManager,
               "the controller the presses go to (scene data, or set by VDOManager)");
}

void ReferColliderSending::onColliderPress() {
    log().info("CLICKKKKKKKKKKK");
    if (MultimediaManager* m = vdoManager.get()) {
        m->ClickedNow();
    } else {
        log().error("ReferColliderSending on \"" + node().path() + "\": no media controller (vdoManager), press skipped");
    }
}

}  // namespace arbook
