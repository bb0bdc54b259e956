#include "pages/Page_140.h"

#include <algorithm>

#include "marker/RotateWithDrag.h"
#include "pages/DragDrop_140.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Renderer.h"
#include "platform/ui/Image.h"

namespace arbook {

ARBOOK_REGISTER(Page_140) {
    type.required("anim", &Page_140::anim)
        .field("index", &Page_140::index)
        .required("box", &Page_140::box)
        .field("dragObjects", &Page_140::dragObjects)
        .required("resetButton", &Page_140::resetButton)
        .required("resultImage", &Page_140::resultImage)
        .field("sprites", &Page_140::sprites)
        .required("rotateWithDrag", &Page_140::rotateWithDrag)
        .state("firstTime", [](const Page_140& p) { return p.isFirstTime(); })
        .op("SetMeshRenderer", &Page_140::SetMeshRenderer)
        .op("Reset", &Page_140::Reset)
        .op("PlayAnimation", &Page_140::PlayAnimation)
        .op("ProcessScore", &Page_140::ProcessScore)
        .global("instance", &Page_140::instance, Ref<Page_140>());
}

void Page_140::onCreate() { instance = this; }

void Page_140::onEnable() {
    if (firstTime) {
        firstTime = false;
        SetMeshRenderer(false);
        return;
    }
    Reset();
}

namespace {

// Every renderer on `n` and on its active descendants (switched off or not).
void setRenderers(Node& n, bool flag) {
    for (const auto& c : n.components()) {
        if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->alive()) r->setEnabled(flag);
    }
    for (Node* child : n.children()) {
        if (child->activeInHierarchy()) setRenderers(*child, flag);
    }
}

}  // namespace

void Page_140::SetMeshRenderer(bool flag) {
    setRenderers(node(), flag);
    if (missing_.check(*this, bool(box), "box")) box->setEnabled(true);
}

void Page_140::Reset() {
    index = 0;
    PlayAnimation(0);
    SetMeshRenderer(false);
    if (missing_.check(*this, bool(resultImage), "resultImage")) resultImage->node().setActive(false);
    if (missing_.check(*this, bool(resetButton), "resetButton")) resetButton->setActive(false);
    for (const Ref<Node>& item : dragObjects) {
        if (!item) continue;
        item->setActive(true);
        DragDrop_140* drag = item->getComponent<DragDrop_140>();
        if (missing_.check(*this, drag != nullptr, "DragDrop_140 on " + item->path())) drag->Reset();
    }
}

void Page_140::PlayAnimation(int state) {
    if (!missing_.check(*this, bool(anim), "anim")) return;
    anim->setInteger("State", state);
    anim->setTrigger("Action");
}

void Page_140::ProcessScore(int score) {
    index += score;
    if (index > 0) {
        bool shown = true;
        if (missing_.check(*this, bool(resultImage), "resultImage")) resultImage->node().setActive(true);
        else shown = false;
        if (missing_.check(*this, bool(resetButton), "resetButton")) resetButton->setActive(true);
        // One picture per reachable total; a total beyond the last picture keeps showing the last one.
        if (shown && !sprites.empty()) {
            const std::size_t at = std::min(static_cast<std::size_t>(index), sprites.size()) - 1;
            resultImage->sprite = sprites[at];
        }
    }
    PlayAnimation(index);
}

void Page_140::setTurning(bool on) {
    if (missing_.check(*this, bool(rotateWithDrag), "rotateWithDrag")) rotateWithDrag->setEnabled(on);
}

}  // namespace arbook
