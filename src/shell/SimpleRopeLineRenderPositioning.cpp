/*
 * Each frame, copies the world positions of two nodes into the first two points of a line. The
 * line may sit on another node and may use world or local coordinates, so each point is converted
 * as the line requires. The error flag is not cleared once set, so a reference lost again later is
 * not logged again.
 */
#include "shell/SimpleRopeLineRenderPositioning.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SimpleRopeLineRenderPositioning) {
    type.about("keeps a two-point line between two nodes");
    type.field("LineRenderer", &SimpleRopeLineRenderPositioning::LineRenderer,
               "the line; named after the line component's type")
        .field("LineRenderStartTarget", &SimpleRopeLineRenderPositioning::LineRenderStartTarget,
               "the node at the line's far end");
}

void SimpleRopeLineRenderPositioning::onUpdate() {
    // The type is qualified because the member LineRenderer hides the class of the same name
    // inside this scope.
    arbook::LineRenderer* line = LineRenderer.get();
    Node* target = LineRenderStartTarget.get();
    if (!line || !target) {
        if (!reported_) {
            log().error("SimpleRopeLineRenderPositioning on " + node().path() + ": no " +
                        (line ? "LineRenderStartTarget" : "LineRenderer") + "; the rope is not moved");
            reported_ = true;
        }
        return;
    }
    // The points are world positions; a line drawn in its node's space gets them taken into it.
    const Vec3 from = node().position(), to = target->position();
    // The points must exist before they are set. A line that already has more than two keeps the
    // rest, which are not moved here.
    if (line->positionCount() < 2) line->setPositionCount(2);
    // For a line node moved to (1, 0, 0) without rotation or scale, a world point (3, 0, 0) is
    // stored as (2, 0, 0).
    line->setPosition(0, line->useWorldSpace ? from : line->node().inverseTransformPoint(from));
    line->setPosition(1, line->useWorldSpace ? to : line->node().inverseTransformPoint(to));
}

}  // namespace arbook
