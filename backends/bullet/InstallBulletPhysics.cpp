#include "backends/bullet/InstallBulletPhysics.h"

#include <memory>

#include "platform/App.h"
#include "platform/physics/ColliderInput.h"
#include "platform/Screen.h"

namespace arbook {

BulletPhysicsWorld& installBulletPhysics(App& app, const BulletPhysicsWorld::Config& config) {
    if (auto* existing = dynamic_cast<BulletPhysicsWorld*>(PhysicsWorld::find(app))) return *existing;
    auto& world = static_cast<BulletPhysicsWorld&>(
        app.services().provide<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>(config)));
    Screen::of(app);
    ColliderInput::of(app);
    // Looked up each frame rather than captured, so the hook never outlives the service it drives.
    app.addPhaseHook(FramePhase::Physics, [&app](double dt) {
        if (PhysicsWorld* w = PhysicsWorld::find(app)) w->simulate(dt);
    });
    return world;
}

}  // namespace arbook
