/*
 * Counts dropped items by kind and looks up the model that fits the two counts. AddScore raises
 * numB or numE, Search compares them with the models list and swaps the search step for the result
 * step, and Reset returns to the search step with both counts at zero. Outside Reset the counts
 * only grow, so a second search without a reset still includes the earlier items.
 */
#include "pages/Page183.h"

#include "pages/Drag183.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page183) {
    type.about("the model finder page");
    type.required("canvasSearch", &Page183::canvasSearch, "the dragging step with the search button")
        .required("canvasResult", &Page183::canvasResult, "the result step")
        .required("rawImage", &Page183::rawImage, "the view that shows the found model")
        .required("noResult", &Page183::noResult, "shown when no model matches")
        .field("numB", &Page183::numB, "first-kind items dropped since the last reset")
        .field("numE", &Page183::numE, "second-kind items dropped since the last reset")
        .field("models", &Page183::models, "in search order")
        .field("drags", &Page183::drags, "the picture items")
        .state(
            "firstTime", [](const Page183& p) { return p.isFirstTime(); },
            "the page has not been activated yet")
        .op("Reset", &Page183::Reset,
            "hides every model, unlocks every item back under its first parent, zeroes both counts, back to "
            "the search step")
        .op("ResetRotate", &Page183::ResetRotate, "sets every model's world rotation to none")
        .op("FindModel", &Page183::FindModel,
            "the first model whose pair equals (numB, numE) becomes the only one shown: true; else false, "
            "nothing changed")
        .op("Search", &Page183::Search,
            "shows the found model's view or the no-result panel, then the result step")
        .op("AddScore", &Page183::AddScore, {"n"},
            "counts one dropped item: kind 1 into numB, any other kind into numE")
        .global("instance", &Page183::instance, Ref<Page183>(),
                "the live page: set on creation and on every activation");
}

void Page183::onCreate() { instance = this; }

void Page183::onEnable() {
    instance = this;
    // The first activation keeps the state given by the scene data, including numB and numE; later
    // ones start over.
    if (firstTime) {
        firstTime = false;
        return;
    }
    Reset();
}

void Page183::Reset() {
    for (const Model183& m : models) {
        if (m.model) m.model->setActive(false);
    }
    for (const Ref<Drag183>& d : drags) {
        if (!d) continue;
        // The item is put back under its first parent before it is switched on, so it can be
        // dragged again only from its home place.
        d->Reset();
        d->setEnabled(true);
    }
    numB = 0;
    numE = 0;
    if (missing_.check(*this, bool(canvasResult), "canvasResult")) canvasResult->setActive(false);
    if (missing_.check(*this, bool(canvasSearch), "canvasSearch")) canvasSearch->setActive(true);
}

void Page183::ResetRotate() {
    for (const Model183& m : models) {
        if (m.model) m.model->setEulerAngles(Vec3(0, 0, 0));
    }
}

// One pass both shows the match and hides the others, so no earlier result stays visible beside
// it.
void Page183::SetObject(Node* obj) {
    for (const Model183& m : models) {
        if (m.model) m.model->setActive(m.model.get() == obj);
    }
}

bool Page183::FindModel() {
    for (const Model183& m : models) {
        // Both counts must match exactly, and the first match wins over later duplicates. Two
        // items of kind 1 and one of kind 2 give numB 2 and numE 1, which selects an entry with b
        // 2 and e 1 but not one with b 1 and e 1.
        if (m.b == numB && m.e == numE) {
            SetObject(m.model.get());
            return true;
        }
    }
    return false;
}

void Page183::Search() {
    const bool found = FindModel();
    if (missing_.check(*this, bool(rawImage), "rawImage")) rawImage->setActive(found);
    if (missing_.check(*this, bool(noResult), "noResult")) noResult->setActive(!found);
    if (missing_.check(*this, bool(canvasResult), "canvasResult")) canvasResult->setActive(true);
    if (missing_.check(*this, bool(canvasSearch), "canvasSearch")) canvasSearch->setActive(false);
}

void Page183::AddScore(int n) {
    if (n == 1) ++numB;
    else ++numE;
}

}  // namespace arbook
