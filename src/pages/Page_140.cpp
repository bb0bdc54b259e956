/*
 * Keeps a running total of dropped items and shows it as an animator state and a picture. An
 * item's drag switches turning off through setTurning, its release may call ProcessScore, and
 * turning is then switched on again. ProcessScore adds the points, updates the result picture and
 * reset button, and plays the state numbered like the total. Reset undoes all of this and brings
 * the hidden items back.
 */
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
    type.about("the drag-and-drop scoring page");
    type.required("anim", &Page_140::anim, "the page's animator: integer \"State\", trigger \"Action\"")
        .field("index", &Page_140::index, "the page total since the last reset")
        .required("box", &Page_140::box, "the part of the model that stays visible")
        .field("dragObjects", &Page_140::dragObjects, "the picture items, each with a DragDrop_140")
        .required("resetButton", &Page_140::resetButton,
                  "the reset button, shown once the total is above zero")
        .required("resultImage", &Page_140::resultImage, "shows the result picture of the total")
        .field("sprites", &Page_140::sprites, "entry t - 1 is the result picture of the total t")
        .required("rotateWithDrag", &Page_140::rotateWithDrag, "switched off while an item is dragged")
        .state(
            "firstTime", [](const Page_140& p) { return p.isFirstTime(); },
            "the page has not been activated yet")
        .op("SetMeshRenderer", &Page_140::SetMeshRenderer, {"flag"},
            "sets every renderer on this node and its active descendants to `flag`, then enables `box`")
        .op("Reset", &Page_140::Reset,
            "total 0, animator state 0, parts hidden, result and reset button hidden, every item back home")
        .op("PlayAnimation", &Page_140::PlayAnimation, {"state"},
            "sets the animator integer \"State\" to `state`, then fires the trigger \"Action\"")
        .op("ProcessScore", &Page_140::ProcessScore, {"score"},
            "adds `score` to the total; above zero shows the result picture for it; plays the new total")
        .global("instance", &Page_140::instance, Ref<Page_140>(), "the live page, set by its creation hook");
}

void Page_140::onCreate() { instance = this; }

void Page_140::onEnable() {
    // The first activation only hides the model's parts; total, animator and items stay as the
    // scene data set them. Later activations run the full Reset.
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
        // An inactive child is skipped with its whole subtree, so renderers below it keep their
        // earlier setting.
        if (child->activeInHierarchy()) setRenderers(*child, flag);
    }
}

}  // namespace

void Page_140::SetMeshRenderer(bool flag) {
    setRenderers(node(), flag);
    // This must follow the walk, which would switch box off again if it is one of the renderers
    // below this node and flag is false.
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
        // Items that scored were hidden by DragDrop_140::onEndDrag, so each is shown again before
        // it is sent home.
        item->setActive(true);
        DragDrop_140* drag = item->getComponent<DragDrop_140>();
        if (missing_.check(*this, drag != nullptr, "DragDrop_140 on " + item->path())) drag->Reset();
    }
}

void Page_140::PlayAnimation(int state) {
    if (!missing_.check(*this, bool(anim), "anim")) return;
    // State is set before the trigger, so the new number is already in place when Action fires.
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
            // The total is above zero here, so the cast and the subtraction cannot wrap. With
            // three sprites, total 2 gives min(2, 3) - 1 = 1, the second picture, and total 5
            // gives min(5, 3) - 1 = 2, the last.
            const std::size_t at = std::min(static_cast<std::size_t>(index), sprites.size()) - 1;
            resultImage->sprite = sprites[at];
        }
    }
    // Runs for totals of zero or below too, and uses the full total, not the position capped for
    // the picture.
    PlayAnimation(index);
}

void Page_140::setTurning(bool on) {
    if (missing_.check(*this, bool(rotateWithDrag), "rotateWithDrag")) rotateWithDrag->setEnabled(on);
}

}  // namespace arbook
