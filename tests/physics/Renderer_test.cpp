/*
 * Checks that a renderer's colour and visibility follow its own material, its enabled flag and the
 * active state of its node hierarchy, and that the type registry describes the physics components
 * as scene files need them. The first two tests each build their own App, while the last reads the
 * process-wide Registry::instance(), so the component types must be registered before it runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/physics/Renderer.h"

using namespace arbook;

namespace {

TEST(Renderer, EachRendererRecoloursOnlyItsOwnMaterial) {
    App app;
    Renderer& one = app.createNode("one").addComponent<Renderer>();
    Renderer& two = app.createNode("two").addComponent<Renderer>();
    const Material shared{"Face", {0.2f, 0.4f, 0.6f, 1}};
    one.setMaterial(shared);
    two.setMaterial(shared);
    // Both renderers were given the same Material value, so a recolouring that wrote to shared
    // state would show up in two.material below.
    one.setColor({1, 0, 0, 1});
    EXPECT_EQ(one.color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(one.material.name, "Face");
    EXPECT_EQ(two.material, shared);
}

TEST(Renderer, IsDrawnWhileEnabledOnAnActiveNode) {
    App app;
    Node& parent = app.createNode("model");
    Renderer& r = app.createNode("part", &parent).addComponent<Renderer>();
    EXPECT_TRUE(r.isDrawn());
    r.setEnabled(false);
    EXPECT_FALSE(r.isDrawn());
    EXPECT_TRUE(r.node().activeInHierarchy()) << "the node stays active";
    r.setEnabled(true);
    parent.setActive(false);
    EXPECT_FALSE(r.isDrawn());
}

TEST(PhysicsRegistration, SceneFilesSeeTheFieldsOfEveryType) {
    const struct {
        const char* type;
        std::vector<std::string> fields;
    } cases[] = {
        {"Camera", {"orthographic", "fieldOfView", "orthographicSize", "nearClipPlane", "farClipPlane", "cullingMask", "depth"}},
        {"Renderer", {"material"}},
        {"BoxCollider", {"isTrigger", "center", "size"}},
        {"SphereCollider", {"isTrigger", "center", "radius"}},
        {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = Registry::instance().find(c.type);
        ASSERT_NE(t, nullptr);
        std::vector<std::string> names;
        for (const auto& f : t->fields) names.push_back(f.name);
        // Vector equality compares order as well as names, so adding, removing or reordering a
        // registered field means changing the table too.
        EXPECT_EQ(names, c.fields);
        EXPECT_TRUE(t->make) << "can be made from a scene file";
    }
    const TypeInfo* collider = Registry::instance().find("Collider");
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->make) << "abstract";
}

}  // namespace
