/*
 * Links a collider to the physics world when it is enabled and finds the body it moves with by
 * climbing the node tree.
 */
#include "platform/physics/Collider.h"

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace arbook {

ARBOOK_REGISTER(Collider) {
    type.about("a collision shape on a node: what taps and ray casts hit");
    type.field("isTrigger", &Collider::isTrigger, "ray casts hit it, the simulation ignores it")
        .field("center", &Collider::center, "the shape's centre in the node's own space");
}

// The search starts at the collider's own node, and a body that is off is passed over in favour of
// one further up.
Rigidbody* Collider::attachedRigidbody() const {
    for (const Node* n = &node(); n; n = n->parent()) {
        for (Rigidbody* body : n->getComponents<Rigidbody>()) {
            if (body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

// Without a world `world_` stays null, so inWorld() is false and onDisable() has nothing to undo.
void Collider::onEnable() {
    world_ = PhysicsWorld::find(app());
    if (!world_) {
        log().error(typeName() + " on \"" + node().path() +
                    "\": the app has no physics world, so nothing collides with it and rays miss it");
        return;
    }
    world_->addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
    world_ = nullptr;
}

}  // namespace arbook
