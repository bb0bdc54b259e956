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

    // Half a second of free fall in 30 steps of 1/60 s. Bullet integrates velocity before position
    // (semi-implicit Euler), so after n steps y = 10 - g dt^2 n (n + 1) / 2 = 8.733 (the exact
    // parabola would give 8.774).
    for (int i = 0; i < 30; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    const float fallen = ball.getCenterOfMassPosition().y();
    const float expected = 10.0f - 9.81f * (30 * 31 / 2) / (60.0f * 60.0f);
    CHECK(std::fabs(fallen - expected) < 0.002f, "after 0.5 s the sphere is at %.4f, not %.4f", fallen, expected);

    for (int i = 0; i < 600; ++i) world.stepSimulation(1.0f / 60, 1, 1.0f / 60);
    const btVector3 rest = ball.getCenterOfMassPosition();
    CHECK(std::fabs(rest.y() - 0.5f) < 0.02f, "the sphere rests at %.3f, not on the ground", rest.y());
    CHECK(ball.getLinearVelocity().length() < 0.05f, "the sphere still moves at %.3f",
          ball.getLinearVelocity().length());

    world.removeRigidBody(&ball);
    world.removeRigidBody(&ground);
    std::printf("ok bullet %d: fell to %.3f after 0.5 s, rests at %.3f\n", btGetVersion(), fallen, rest.y());
}
