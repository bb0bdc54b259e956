#include "lessons/Lesson4System/Lesson4Item.h"

#include "lessons/Lesson4System/Lesson4Surface.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(Lesson4Item) {
    type.field("surfaces", &Lesson4Item::surfaces)
        .field("isPrism", &Lesson4Item::isPrism)
        .state("isActive", [](const Lesson4Item& i) { return i.isActive; })
        .state("isCorrect", [](const Lesson4Item& i) { return i.isCorrect; })
        .op("ResetItem", &Lesson4Item::ResetItem)
        .op("SetActiveSurface", &Lesson4Item::SetActiveSurface)
        .op("CheckAnswer", &Lesson4Item::CheckAnswer);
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
