#include "lessons/Lesson2_2_BMI/ScrollTable.h"

#include "platform/Registry.h"
#include "platform/ui/ScrollRect.h"

namespace arbook {

ARBOOK_REGISTER(ScrollTable) {
    type.about("keeps the stem column and the leaf column of the BMI table scrolling together");
    type.required("scrollRectTon", &ScrollTable::scrollRectTon, "the stem column")
        .required("scrollRectBi", &ScrollTable::scrollRectBi, "the leaf column")
        .op("scrollRectTonCallBack", &ScrollTable::scrollRectTonCallBack, {"x", "y"},
            "bound to the stem column's change (x, y): the leaf column takes the vertical position y")
        .op("scrollRectBiCallBack", &ScrollTable::scrollRectBiCallBack, {"x", "y"},
            "bound to the leaf column's change (x, y): the stem column takes the vertical position y");
}

// The other column's change event fires only when its position really changes, so the two settle
// after one round instead of calling each other for ever.
void ScrollTable::scrollRectTonCallBack(float, float y) {
    if (!missing_.check(*this, static_cast<bool>(scrollRectBi), "scrollRectBi")) return;
    scrollRectBi->setNormalizedY(y);
}

void ScrollTable::scrollRectBiCallBack(float, float y) {
    if (!missing_.check(*this, static_cast<bool>(scrollRectTon), "scrollRectTon")) return;
    scrollRectTon->setNormalizedY(y);
}

}  // namespace arbook
