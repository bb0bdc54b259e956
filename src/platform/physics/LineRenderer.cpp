/*
 * Holds a line's points and hands them out in world space. The setters tolerate bad input instead
 * of failing: a negative count empties the list, and an index past the end grows it. Readers go
 * through worldPosition(), which applies the node's transform only when the points are local.
 */
#include "platform/physics/LineRenderer.h"

#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(LineRenderer) {
    type.about("a line through a list of points, drawn as a flat band of `width` that faces the camera");
    type.field("positions", &LineRenderer::positions, "the points in order; fewer than two draw nothing")
        .field("width", &LineRenderer::width, "in world units")
        .field("color", &LineRenderer::color, "colour of the line")
        .field("useWorldSpace", &LineRenderer::useWorldSpace,
               "false: the points are in the node's own space");
}

void LineRenderer::setPositionCount(int count) { positions.resize(static_cast<std::size_t>(count > 0 ? count : 0)); }

void LineRenderer::setPosition(int index, const Vec3& point) {
    if (index < 0) return;
    // Index 4 on a list of two points makes it five long, so points 2 and 3 come into being too.
    if (static_cast<std::size_t>(index) >= positions.size()) positions.resize(static_cast<std::size_t>(index) + 1);
    positions[static_cast<std::size_t>(index)] = point;
}

Vec3 LineRenderer::worldPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    const Vec3& p = positions[static_cast<std::size_t>(index)];
    return useWorldSpace ? p : node().transformPoint(p);
}

}  // namespace arbook
