#pragma once
// Settings for a whole subtree of UI elements: whether it takes the pointer, whether its controls
// react, and how opaque it is drawn. A switched-off group has no effect.

#include "platform/Component.h"

namespace arbook {

class CanvasGroup : public Component {
public:
    float alpha = 1;            // multiplies the opacity of everything below
    bool interactable = true;   // false: no control below reacts (they still take the pointer)
    bool blocksRaycasts = true; // false: nothing below takes the pointer; it falls through

    // Whether the groups on `node` and above let its controls react.
    static bool allowsInteraction(const Node& node);
    // Whether the groups on `node` and above let it take the pointer.
    static bool allowsRaycasts(const Node& node);
    // The product of the alphas of the groups on `node` and above.
    static float alphaAt(const Node& node);

    // Bound operations.
    void setInteractable(bool on) { interactable = on; }
    void setBlocksRaycasts(bool on) { blocksRaycasts = on; }
    void setAlpha(float a) { alpha = a; }
};

}  // namespace arbook
