#include "media/ReferColliderSending.h"

#include <string>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ReferColliderSending) { type.field("vdoManager", &ReferColliderSending::vdoManager); }

void ReferColliderSending::onColliderPress() {
    log().info("CLICKKKKKKKKKKK");
    if (MultimediaManager* m = vdoManager.get()) {
        m->ClickedNow();
    } else {
        log().error("ReferColliderSending on \"" + node().path() + "\": no media controller (vdoManager), press skipped");
    }
}

}  // namespace arbook
