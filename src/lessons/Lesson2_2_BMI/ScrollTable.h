#pragma once
// Keeps the stem column and the leaf column of the BMI table scrolling together: a vertical scroll of
// either one moves the other to the same vertical position (the horizontal positions stay their own).

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class ScrollRect;

class ScrollTable : public Component {
public:
    Ref<ScrollRect> scrollRectTon;  // the stem column
    Ref<ScrollRect> scrollRectBi;   // the leaf column

    // Bound to the stem column's change (x, y): the leaf column takes the vertical position y.
    void scrollRectTonCallBack(float x, float y);
    // Bound to the leaf column's change (x, y): the stem column takes the vertical position y.
    void scrollRectBiCallBack(float x, float y);

private:
    MissingOnce missing_;
};

}  // namespace arbook
