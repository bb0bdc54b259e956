#pragma once
// The plain member of the drag-turning family: one finger always turns the model about world Y; with
// isDragWithTwoFinger, two fingers pan `content` along world X and tilt the camera pivot; the pivot's
// tilt is held within the limits after every frame. The pivot is the node "CamPos" when contentCam
// is unset at start.

#include "marker/DragTurner.h"

namespace arbook {

class RotateWithDrag1 : public DragTurner {
public:
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
};

}  // namespace arbook
