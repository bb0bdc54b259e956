#include "shell/HowToFinish.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/PagedScrollView.h"

namespace arbook {

ARBOOK_REGISTER(HowToFinish) {
    type.required("goBtn", &HowToFinish::goBtn).required("scrollSnap", &HowToFinish::scrollSnap);
}

void HowToFinish::onLateUpdate() {
    if (!goBtn || !scrollSnap) {
        // Once, not every frame.
        if (!reported_) log().error("HowToFinish on " + node().path() + ": " + (goBtn ? "scrollSnap" : "goBtn") + " is not set");
        reported_ = true;
        return;
    }
    goBtn->setActive(scrollSnap->currentPage + 1 == scrollSnap->pageCount());
}

}  // namespace arbook
