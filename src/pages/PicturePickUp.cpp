/*
 * Saves the parent and, where there is a RectTransform, the anchored position, which stays
 * available as the place to return to.
 */
#include "pages/PicturePickUp.h"

#include "platform/Node.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

void PicturePickUp::onCreate() {
    originParent = node().parent();
    if (RectTransform* r = node().getComponent<RectTransform>()) firstPos = Vec3(r->anchoredPosition, 0);
}

void PicturePickUp::backToFirstPos() {
    if (RectTransform* r = rect()) r->anchoredPosition = Vec2(firstPos);
}

}  // namespace arbook
