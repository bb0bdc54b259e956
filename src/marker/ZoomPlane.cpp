/*
 * Turns a tap on this node's collider into a ray from the camera in use and puts the plane at the
 * hit point, facing that camera. The camera comes from the lock controller's mainCam, so taps
 * follow whichever camera it currently names.
 */
#include "marker/ZoomPlane.h"

#include <cmath>

#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Math.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Camera.h"
#include "platform/physics/ColliderInput.h"
#include "platform/physics/PhysicsWorld.h"

namespace arbook {

ARBOOK_REGISTER(ZoomPlane) { type.required("plane", &ZoomPlane::plane); }

namespace {
constexpr float kTapRayLength = 100000;

Camera* cameraInUse(const Component& who) {
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        reportMissing(who, "SystemLock.systemLock");
        return nullptr;
    }
    // An unset camera is reported against the lock controller, and the null result makes callers
    // stop.
    if (!lock->mainCam) reportMissing(*lock, "mainCam");
    return lock->mainCam.get();
}

}  // namespace

void ZoomPlane::onColliderTap() {
    Camera* cam = cameraInUse(*this);
    PhysicsWorld* world = PhysicsWorld::find(app());
    if (!cam || !world) return;
    const Ray ray = cam->screenPointToRay(ColliderInput::of(app()).pointer().position);
    // The nearest hit may belong to another node; the plane then moves there but is hidden. A miss
    // leaves it as it was.
    if (auto hit = world->raycast(ray, kTapRayLength)) ShowContent(hit->point, hit->node == &node());
}

void ZoomPlane::ShowContent(Vec3 pos, bool isOn) {
    if (!present(*this, plane, "plane")) return;
    plane->setActive(isOn);
    plane->setPosition(pos);
    Camera* cam = cameraInUse(*this);
    if (!cam) return;
    const Vec3 toCamera = cam->node().position() - pos;
    // A camera almost at the hit point gives no usable direction, so the old rotation is kept.
    if (length(toCamera) > 1e-6f) plane->setRotation(lookRotation(toCamera));
}

}  // namespace arbook
