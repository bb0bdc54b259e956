#include "lessons/Lesson4System/Lesson4Item.h"

#include "lessons/Lesson4System/Lesson4Surface.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Lesson4Item) {
    type.about("one model of the prism quiz with its tappable faces");
    type.field("surfaces", &Lesson4Item::surfaces,
               "faces on this node and its active descendants, gathered when the item is created")
        .field("isPrism", &Lesson4Item::isPrism, "scene data: this model is a prism")
        .state(
            "isActive", [](const Lesson4Item& i) { return i.isActive; }, "the faces accept taps")
        .state(
            "isCorrect", [](const Lesson4Item& i) { return i.isCorrect; }, "the outcome of the last check")
        .op("ResetItem", &Lesson4Item::ResetItem,
            "deselects and repaints every face; the faces stop accepting taps")
        .op("SetActiveSurface", &Lesson4Item::SetActiveSurface, {"flag"},
            "switches every face component on or off (taps are gated by isActive, not by this)")
        .op("CheckAnswer", &Lesson4Item::CheckAnswer, {"_isPrism"},
            "judges the answer `_isPrism` against this model and its faces; stores it in isCorrect");
}

namespace {
// The faces on `n` and below it, skipping subtrees switched off by their own flag: the item itself
// may be hidden (every model but the current one is), its switched-off parts are not faces.
void collect(const Node& n, std::vector<Ref<Lesson4Surface>>& out) {
    for (Lesson4Surface* s : n.getComponents<Lesson4Surface>()) out.emplace_back(s);
    for (Node* child : n.children()) {
        if (child->activeSelf()) collect(*child, out);
    }
}
}  // namespace

void Lesson4Item::onCreate() {
    surfaces.clear();
    collect(node(), surfaces);
}

void Lesson4Item::ResetItem() {
    for (const auto& face : surfaces) {
        if (!face) continue;
        face->answer = false;
        face->Paint();
    }
    isActive = false;
}

void Lesson4Item::SetActiveSurface(bool flag) {
    for (const auto& face : surfaces) {
        if (face) face->setEnabled(flag);
    }
}

bool Lesson4Item::CheckAnswer(bool _isPrism) {
    if (isPrism && _isPrism) {
        std::size_t right = 0;
        for (const auto& face : surfaces) {
            if (face && face->CheckAnswer()) ++right;
        }
        isCorrect = right == surfaces.size();
    } else {
        // A prism answered not-prism is wrong, a non-prism answered prism too, whatever the faces
        // hold; a non-prism answered not-prism is right.
        isCorrect = !isPrism && !_isPrism;
    }
    return isCorrect;
}

}  // namespace arbook
