// The physics components as a scene file gives them.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/SceneLoader.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Renderer.h"

using namespace arbook;
using arbook::test::PhysicsTest;

namespace {

const char* kScene = R"({ "nodes": [
  { "name": "Camera", "position": [0, 5, -10],
    "components": [ { "type": "Camera", "fieldOfView": 40, "cullingMask": 257, "depth": 2 } ] },
  { "name": "Table", "position": [0, -0.5, 0],
    "components": [ { "type": "BoxCollider", "size": [10, 1, 10] },
                    { "type": "Renderer", "material": { "name": "Wood", "color": [0.5, 0.3, 0.1] } } ] },
  { "name": "Die", "position": [0, 2, 0],
    "components": [ { "type": "BoxCollider" }, { "type": "Rigidbody", "mass": 0.5, "angularDrag": 0.2 } ],
    "children": [
      { "name": "1", "tag": "Dice", "position": [0, 0.5, 0],
        "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [0.8, 0.04, 0.8] } ] },
      { "name": "Ball", "layer": 2, "position": [3, 0, 0],
        "components": [ { "type": "SphereCollider", "radius": 0.25, "center": [0, 1, 0], "enabled": false } ] } ] } ] })";

TEST_F(PhysicsTest, ASceneFileSetsTheFieldsAndTheBodiesRun) {
    SceneProblems problems;
    auto staged = SceneLoader::stageText(app, nullptr, "physics.json", kScene, problems);
    // Stops the test before staged is dereferenced, and shows the first loading error if there is
    // one.
    ASSERT_TRUE(staged) << (problems.errors.empty() ? "" : problems.errors.front());
    // Staging only builds the nodes. They have to be adopted before app.find can see them and the
    // bodies can run.
    app.adopt(std::move(staged->roots));

    Camera* cam = app.find("Camera")->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->fieldOfView, 40);
    EXPECT_EQ(cam->cullingMask, 257);
    EXPECT_EQ(cam->depth, 2);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);  // the default

    Renderer* table = app.find("Table")->getComponent<Renderer>();
    EXPECT_EQ(table->material.name, "Wood");
    // The file gives three colour components, and alpha is filled in as 1.
    EXPECT_EQ(table->color(), (Color{0.5f, 0.3f, 0.1f, 1}));

    Node* die = app.find("Die");
    Rigidbody* body = die->getComponent<Rigidbody>();
    EXPECT_EQ(body->mass, 0.5f);
    EXPECT_EQ(body->angularDrag, 0.2f);
    EXPECT_TRUE(body->useGravity);
    auto* face = die->findChild("1")->getComponent<BoxCollider>();
    EXPECT_TRUE(face->isTrigger);
    auto* ball = die->findChild("Ball")->getComponent<SphereCollider>();
    EXPECT_FALSE(ball->enabled());
    EXPECT_FALSE(ball->inWorld());

    // Ends early once the die sleeps, and after at most 200 steps, four simulated seconds.
    for (int i = 0; i < 200 && !body->isSleeping(); ++i) steps(1);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_NEAR(die->position().y, 0.5f, 0.02f);
    auto hit = world.raycast({die->position() + Vec3(0, 3, 0), {0, -1, 0}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "1");
}

}  // namespace
