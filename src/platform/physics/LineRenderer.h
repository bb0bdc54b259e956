#pragma once
// A line through a list of points, drawn as a flat band of `width` that always faces the camera,
// by the cameras whose culling mask has the node's layer. Its enabled flag says whether it is drawn.
//
// Scene data: { "positions": [[0,0,0], [0,1,0]], "width": 0.05, "color": [1,1,1,1],
//               "useWorldSpace": true }.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace arbook {

class LineRenderer : public Component {
public:
    // --- scene data ---
    std::vector<Vec3> positions;  // the points in order; fewer than two draw nothing
    float width = 0.1f;           // in world units
    Color color{1, 1, 1, 1};
    bool useWorldSpace = true;    // false: the points are in the node's own space

    // Whether the line is drawn now: enabled and on an active node of the scene.
    bool isDrawn() const { return isActiveAndEnabled(); }
    // Number of points.
    int positionCount() const { return static_cast<int>(positions.size()); }
    // Sets the number of points; new points are at the origin.
    void setPositionCount(int count);
    // Sets point `index`; an index past the end grows the list (new points at the origin), a
    // negative one is ignored.
    void setPosition(int index, const Vec3& point);
    // Point `index` in world space (the origin for an index outside the list).
    Vec3 worldPosition(int index) const;
};

}  // namespace arbook
