#include "lessons/Lesson2_2_BMI/ScrollTable.h"

#include "platform/Registry.h"
#include "platform/ui/ScrollRect.h"

namespace arbook {

ARBOOK_REGISTER(ScrollTable) {
    type.required("scrollRectTon", &ScrollTable::scrollRectTon)
        .required("scrollRectBi", &ScrollTable::scrollRectBi)
        .op("scrollRectTonCallBack", &ScrollTable::scrollRectTonCallBack)
        .op("scrollRectBiCallBack", &ScrollTable::scrollRectBiCallBack);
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
