#include "lessons/Lesson2_3_Dice/CheckFace.h"

#include <charconv>
#include <string>

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Ray.h"
#include "platform/physics/RaycastHit.h"

namespace arbook {

ARBOOK_REGISTER(CheckFace) {
    type.about("the die's top-face probe");
    type.required("target", &CheckFace::target, "the die's node")
        .field("high", &CheckFace::high, "how far above the die the probe hovers, world units")
        .op("CheckRaycast", &CheckFace::CheckRaycast,
            "the number of the face on top, or -1 when the ray meets nothing or something that is not a face "
            "of the die");
}

namespace {
constexpr float kProbeReach = 100.0f;  // the ray's length, world units

// The shortest text that reads back as the same float ("1.48", not the double's 1.4800000190734863).
std::string floatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}
}  // namespace

void CheckFace::follow() {
    if (!missing_.check(*this, static_cast<bool>(target), "target")) return;
    const Vec3 at = target->position();
    node().setPosition(Vec3(at.x, at.y + high, at.z));
}

void CheckFace::onUpdate() { follow(); }

int CheckFace::CheckRaycast() {
    // Placed again first: the die may have moved in this frame's physics step after the probe's
    // last per-frame step.
    follow();
    PhysicsWorld* world = PhysicsWorld::find(app());
    if (!missing_.check(*this, world != nullptr, "physics world")) return -1;
    const auto hit = world->raycast(Ray{node().position(), Vec3(0, -1, 0)}, kProbeReach, kDefaultRaycastLayers);
    if (!hit) return -1;
    log().info("Found an object - distance: " + floatText(hit->distance));
    if (!hit->node || hit->node->tag() != "Dice") return -1;
    // A face whose name is not a number counts as no face, rather than stopping the count.
    const std::string& name = hit->node->name();
    int face = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), face);
    if (name.empty() || ec != std::errc() || end != name.data() + name.size()) return -1;
    return face;
}

}  // namespace arbook
