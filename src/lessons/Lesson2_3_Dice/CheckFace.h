#pragma once
// The die's top-face probe: it hovers `high` world units straight above the die and reads the face
// that points up with a ray cast straight down. Each face of the die carries a collider on a node
// named by its number ("1" to "6") and tagged "Dice".

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class Node;

class CheckFace : public Component {
public:
    Ref<Node> target;  // the die's node
    float high = 0;    // how far above the die the probe hovers, world units

    // Every frame: stays above the die.
    void onUpdate() override;
    // The number of the face on top, or -1 when the ray meets nothing or something that is not a
    // face of the die. Logs the distance of whatever it met.
    int CheckRaycast();

private:
    // Moves the probe to the die's world position raised by `high`.
    void follow();
    MissingOnce missing_;
};

}  // namespace arbook
