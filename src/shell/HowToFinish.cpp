/*
 * Once per frame, compares a scroll view's current page with its page count and switches a button
 * node on or off to match. Both references come from scene data; while one is missing, the button
 * keeps the state it had.
 */
#include "shell/HowToFinish.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/PagedScrollView.h"

namespace arbook {

ARBOOK_REGISTER(HowToFinish) {
    type.about("the finish button of a paged help view: shown on the last page only");
    type.required("goBtn", &HowToFinish::goBtn, "the finish button")
        .required("scrollSnap", &HowToFinish::scrollSnap, "the paged help view");
}

void HowToFinish::onLateUpdate() {
    if (!goBtn || !scrollSnap) {
        // Once, not every frame.
        if (!reported_) log().error("HowToFinish on " + node().path() + ": " + (goBtn ? "scrollSnap" : "goBtn") + " is not set");
        reported_ = true;
        return;
    }
    // currentPage counts from 0: with 5 pages, only page 4 passes, since 4 + 1 == 5.
    goBtn->setActive(scrollSnap->currentPage + 1 == scrollSnap->pageCount());
}

}  // namespace arbook
