#pragma once
// Scales a node with a two-finger pinch, each axis of its local scale kept within fixed bounds.
// Unless the node shows a model, the scroll view on the same node is switched off while two fingers
// are down (a pinch must not scroll) and back on afterwards.

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class Node;

class PinchZoom : public Component {
public:
    // --- scene data ---
    Ref<Node> content;       // the node whose local scale the pinch changes
    float zoomSpeed = 0.01f;  // scale change per pixel of change in finger distance
    float scaleMin = 1;
    float scaleMax = 2;
    bool isModel = false;  // leave the node's scroll view alone

    void onUpdate() override;

private:
    // The scroll view on this node (a scroll rect or a paged view), or nullptr.
    Component* scrollView() const;

    MissingOnce missing_;
};

}  // namespace arbook
