#pragma once
// Places a marker plane where the user taps the model, turned to face the camera in use.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class ZoomPlane : public Component, public ColliderPointerHandler {
public:
    Ref<Node> plane;  // the marker plane (scene data)

    // Casts a ray from the camera in use through the pointer; a hit places the plane there, shown
    // only when the hit collider is this node's own.
    void onColliderTap() override;
    // Shows or hides the plane, moves it to world position `pos` and turns its forward axis to the
    // camera in use.
    void ShowContent(Vec3 pos, bool isOn);
};

}  // namespace arbook
