#pragma once
// Keeps a two-point line between two nodes: every frame point 0 goes to this node's world position
// and point 1 to the world position of `LineRenderStartTarget`. A missing line or target is logged
// once as an error, and the line is left alone until both are there.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/physics/LineRenderer.h"

namespace arbook {

class SimpleRopeLineRenderPositioning : public Component {
public:
    // --- scene data (names are binding keys) ---
    Ref<arbook::LineRenderer> LineRenderer;  // the line; named after the line component's type
    Ref<Node> LineRenderStartTarget;  // the node at the line's far end

    // Moves both ends of the line.
    void onUpdate() override;

private:
    bool reported_ = false;  // the missing line or target was logged
};

}  // namespace arbook
