/*
 * Turns one pointer sample per frame into collider events. update() picks a single hit by casting
 * rays from the cameras, then uses that hit for press, tap and over in turn. The pressed collider
 * is remembered between updates, through a Ref because handlers may destroy it meanwhile.
 */
#include "platform/physics/ColliderInput.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/App.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPointerHandler.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/Screen.h"

namespace arbook {

ColliderInput& ColliderInput::of(App& app) {
    if (ColliderInput* c = app.services().find<ColliderInput>()) return *c;
    return app.services().provide(std::make_unique<ColliderInput>(app));
}

void ColliderInput::setCamera(Camera* camera) { camera_ = Ref<Camera>(camera); }

std::optional<RaycastHit> ColliderInput::pick(const Vec2& screenPoint) {
    PhysicsWorld* world = PhysicsWorld::find(app_);
    if (!world) return std::nullopt;
    const Screen& screen = Screen::of(app_);
    // Written as a negated test so that NaN coordinates are refused too; points exactly on the
    // screen's edges are accepted.
    if (!(screenPoint.x >= 0 && screenPoint.y >= 0 && screenPoint.x <= static_cast<float>(screen.width()) &&
          screenPoint.y <= static_cast<float>(screen.height())))
        return std::nullopt;

    std::vector<Camera*> cameras;
    if (Camera* pinned = camera_.get()) {
        cameras.push_back(pinned);
    } else {
        cameras = Cameras::of(app_).inDrawOrder();
        std::reverse(cameras.begin(), cameras.end());  // the camera drawn on top first
    }
    for (Camera* cam : cameras) {
        const Ray ray = cam->screenPointToRay(screenPoint);
        // The ray already starts on the near plane, so its length is the difference: near 0.3 and
        // far 1000 give 999.7. A far plane nearer than the near one gives 0.
        const float reach = std::max(cam->farClipPlane - std::max(cam->nearClipPlane, 0.0f), 0.0f);
        if (auto hit = world->raycast(ray, reach, cam->cullingMask & kDefaultRaycastLayers)) return hit;
    }
    return std::nullopt;
}

void ColliderInput::update(const PointerState& pointer) {
    pointer_ = pointer;
    Ref<Collider> hit;
    if (pointer.present) {
        if (auto h = pick(pointer.position)) hit = Ref<Collider>(h->collider);
    }
    if (pointer.down) {
        // A press on empty space stores an empty Ref, which clears an earlier press and rules out
        // a tap on release.
        pressed_ = hit;
        if (Collider* c = hit.get()) deliver(*c, Kind::Press);
    }
    if (pointer.up) {
        Collider* wasPressed = pressed_.get();
        // Cleared before the tap goes out, so pressed() is already null inside a tap handler, and
        // a release elsewhere also ends the press.
        pressed_.reset();
        // A press handler may have destroyed the collider; an empty Ref is no tap.
        if (wasPressed && wasPressed == hit.get()) deliver(*wasPressed, Kind::Tap);
    }
    if (Collider* c = hit.get()) deliver(*c, Kind::Over);
    // Set after the events, so handlers that call over() still get the previous update's collider.
    over_ = hit;
}

void ColliderInput::deliver(Collider& collider, Kind kind) {
    Node& node = collider.node();
    const Ref<Node> nodeRef(&node);
    // Handlers may add or destroy components and nodes: take the list first, check before each call.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : node.components()) {
        if (c->alive() && dynamic_cast<ColliderPointerHandler*>(c.get())) handlers.emplace_back(c.get());
    }
    for (const auto& ref : handlers) {
        Component* c = ref.get();
        // Checked before each call, as an earlier handler may have destroyed this component or its
        // node, or switched the node off; the remaining handlers are then skipped.
        if (!c || !nodeRef || !node.activeInHierarchy()) continue;
        auto* handler = dynamic_cast<ColliderPointerHandler*>(c);
        switch (kind) {
            case Kind::Press: handler->onColliderPress(); break;
            case Kind::Tap: handler->onColliderTap(); break;
            case Kind::Over: handler->onColliderOver(); break;
        }
    }
}

}  // namespace arbook
