#include "pages/Page183.h"

#include "pages/Drag183.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Page183) {
    type.required("canvasSearch", &Page183::canvasSearch)
        .required("canvasResult", &Page183::canvasResult)
        .required("rawImage", &Page183::rawImage)
        .required("noResult", &Page183::noResult)
        .field("numB", &Page183::numB)
        .field("numE", &Page183::numE)
        .field("models", &Page183::models)
        .field("drags", &Page183::drags)
        .state("firstTime", [](const Page183& p) { return p.isFirstTime(); })
        .op("Reset", &Page183::Reset)
        .op("ResetRotate", &Page183::ResetRotate)
        .op("FindModel", &Page183::FindModel)
        .op("Search", &Page183::Search)
        .op("AddScore", &Page183::AddScore)
        .global("instance", &Page183::instance, Ref<Page183>());
}

void Page183::onCreate() { instance = this; }

void Page183::onEnable() {
    instance = this;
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

void Page183::SetObject(Node* obj) {
    for (const Model183& m : models) {
        if (m.model) m.model->setActive(m.model.get() == obj);
    }
}

bool Page183::FindModel() {
    for (const Model183& m : models) {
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
