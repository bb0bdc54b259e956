#pragma once
// The trackball member of the drag-turning family: one finger turns the model about world X and Y in
// one turn, an upward drag turning it forward (positive about X, unless invertY); two fingers do
// nothing, and the camera pivot is neither looked up nor limited. It carries the same fields as
// RotateWithDrag so that scene data can swap one for the other.

#include "marker/DragTurner.h"

namespace arbook {

class RotateWithDrag2 : public ModalDragTurner {
public:
    void onUpdate() override;
};

}  // namespace arbook
