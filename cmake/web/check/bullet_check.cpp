// A sphere falls freely, then comes to rest on a static ground plane.
#include "check.h"
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <memory>

int main() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btStaticPlaneShape groundShape(btVector3(0, 1, 0), 0);
    btDefaultMotionState groundMotion;
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, &groundMotion, &groundShape));
    world.addRigidBody(&ground);

    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    ballShape.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState ballMotion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1.0f, &ballMotion, &ballShape, inertia));
    world.addRigidBody(&ball);

    // Half a second of free fall at 60 Hz: 10 - g t^2 / 2 = 8.77.
    for (int i = 0; i < 30; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    const float fallen = ball.getCenterOfMassPosition().y();
    CHECK(std::fabs(fallen - 8.774f) < 0.05f, "after 0.5 s the sphere is at %.3f", fallen);

    for (int i = 0; i < 600; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    const btVector3 rest = ball.getCenterOfMassPosition();
    CHECK(std::fabs(rest.y() - 0.5f) < 0.02f, "the sphere rests at %.3f, not on the ground", rest.y());
    CHECK(ball.getLinearVelocity().length() < 0.05f, "the sphere still moves at %.3f",
          ball.getLinearVelocity().length());

    world.removeRigidBody(&ball);
    world.removeRigidBody(&ground);
    std::printf("ok bullet %d: fell to %.3f after 0.5 s, rests at %.3f\n", btGetVersion(), fallen, rest.y());
}
