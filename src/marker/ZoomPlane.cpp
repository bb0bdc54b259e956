#include "marker/ZoomPlane.h"

#include <cmath>

#include "marker/MissingReference.h"
#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/Camera.h"
#include "platform/physics/ColliderInput.h"
#include "platform/physics/PhysicsWorld.h"

namespace arbook {

ARBOOK_REGISTER(ZoomPlane) {
    type.about("places a marker plane where the user taps the model, turned to face the camera in use")
        .needsInScene("SystemLock",
                      "the lock controller that locks found content to the screen and runs its buttons");
    type.required("plane", &ZoomPlane::plane, "the marker plane (scene data)");
}

namespace {
constexpr float kTapRayLength = 100000;

Camera* cameraInUse(const Component& who) {
    SystemLock* lock = SystemLock::systemLock.get();
    if (!lock) {
        reportMissing(who, "SystemLock.systemLock");
        return nullptr;
    }
    if (!lock->mainCam) reportMissing(*lock, "mainCam");
    return lock->mainCam.get();
}

// The rotation whose forward axis (+Z) points along `dir` with +Y kept as up where possible.
Quat lookRotation(const Vec3& dir) {
    const Vec3 f = glm::normalize(dir);
    const Vec3 up = std::abs(glm::dot(f, Vec3(0, 1, 0))) > 0.9999f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 r = glm::normalize(glm::cross(up, f));
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
}  // namespace

void ZoomPlane::onColliderTap() {
    Camera* cam = cameraInUse(*this);
    PhysicsWorld* world = PhysicsWorld::find(app());
    if (!cam || !world) return;
    const Ray ray = cam->screenPointToRay(ColliderInput::of(app()).pointer().position);
    if (auto hit = world->raycast(ray, kTapRayLength)) ShowContent(hit->point, hit->node == &node());
}

void ZoomPlane::ShowContent(Vec3 pos, bool isOn) {
    if (!present(*this, plane, "plane")) return;
    plane->setActive(isOn);
    plane->setPosition(pos);
    Camera* cam = cameraInUse(*this);
    if (!cam) return;
    const Vec3 toCamera = cam->node().position() - pos;
    if (glm::length(toCamera) > 1e-6f) plane->setRotation(lookRotation(toCamera));
}

}  // namespace arbook
