#pragma once
// Puts the Bullet physics world into an app: provides it as the app's PhysicsWorld, runs its
// simulation in FramePhase::Physics, and makes sure the Screen and ColliderInput services exist.
// Call it once, before the scene is loaded (colliders and bodies register when they are switched
// on); a second call returns the world already installed.

#include "backends/bullet/BulletPhysicsWorld.h"

namespace arbook {

class App;

BulletPhysicsWorld& installBulletPhysics(App& app, const BulletPhysicsWorld::Config& config = {});

}  // namespace arbook
