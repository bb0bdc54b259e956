#pragma once
// The scoring page's drop target: a 3D object with a collider. While the pointer is over it, it tells
// the item being dragged that it is over the target; a drag that starts and ends on the target itself
// is reported too.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/physics/ColliderPointerHandler.h"

namespace arbook {

class Page_140;

class DropDetect : public Component, public ColliderPointerHandler {
public:
    Ref<Page_140> p140;  // the page whose total this target feeds

    // Logs "DROP" and marks the target as the last item's enterCell.
    void onColliderOver() override;
    // Remembers a press on the target, to tell a drag that started here when it ends.
    void onColliderPress() override;
    // Notices the end of a press that began on the target.
    void onUpdate() override;

private:
    // The end of a drag that began on the target.
    void dragEndedHere();
    bool pressedHere_ = false;
    Vec2 pressAt_{0, 0};
};

}  // namespace arbook
