#pragma once
// Delivers the pointer to 3D colliders: each frame the UI layer (after its own widgets had their
// turn) hands over the pointer's state, and the collider that the pointer's ray hits first gets
// press, tap and over events (ColliderPointerHandler). A service, made on first use (of()).
//
// The ray comes from the camera in use: the one set with setCamera(), or, while none is set, each
// camera that is on from the highest depth down until one of them hits something. A camera's rays
// hit only colliders on the layers it draws (its culling mask), never the "Ignore Raycast" layer,
// and reach from its near plane to its far plane. Trigger colliders are hit.
//
// Order within one update: the press (if the pointer went down), then the tap (if it went up over
// the collider it went down on), then over. A pointer that goes down and up between two frames
// gives a press and a tap in the same update.

#include <optional>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/physics/RaycastHit.h"

namespace arbook {

class App;
class Camera;
class Collider;

// The pointer as it was in one frame.
struct PointerState {
    Vec2 position{0, 0};  // screen pixels, origin bottom-left
    bool present = true;  // a pointer is on the screen (a touch is down, or a mouse is there)
    bool down = false;    // went down in this frame
    bool up = false;      // went up in this frame
};

class ColliderInput {
public:
    explicit ColliderInput(App& app) : app_(app) {}
    ColliderInput(const ColliderInput&) = delete;
    ColliderInput& operator=(const ColliderInput&) = delete;

    // The app's collider input, provided on first use.
    static ColliderInput& of(App& app);

    // Pins the camera whose rays are used, whatever its enabled flag; nullptr goes back to every
    // camera that is on, by depth.
    void setCamera(Camera* camera);
    Camera* camera() const { return camera_.get(); }

    // One frame of pointer state: sends press, tap and over events (see the top of this file).
    void update(const PointerState& pointer);

    // What the pointer at `screenPoint` would hit, by the rules above; nothing off the screen.
    std::optional<RaycastHit> pick(const Vec2& screenPoint);

    // The pointer state of the last update (handlers read the position from here).
    const PointerState& pointer() const { return pointer_; }
    // The collider the pointer went down on and has not yet been released, if it still exists.
    Collider* pressed() const { return pressed_.get(); }
    // The collider under the pointer at the last update.
    Collider* over() const { return over_.get(); }

private:
    enum class Kind { Press, Tap, Over };
    void deliver(Collider& collider, Kind kind);

    App& app_;
    Ref<Camera> camera_;
    Ref<Collider> pressed_;
    Ref<Collider> over_;
    PointerState pointer_;
};

}  // namespace arbook
