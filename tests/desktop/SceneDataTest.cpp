// What scene files give the 3D components; no GL needed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/SceneLoader.h"
#include "platform/physics/LineRenderer.h"
#include "platform/physics/MeshFilter.h"
#include "platform/physics/Renderer.h"

namespace arbook {
namespace {

using ::testing::HasSubstr;

// Stages a scene from text, hands its nodes to the app, then reads the components back by node
// name. "Old" has a material without a texture and with a three-number colour, which must still
// load with an empty texture path.
TEST(SceneDataTest, MeshesTexturesAndLinesComeFromTheSceneAndOldMaterialsStayValid) {
    App app;
    SceneProblems problems;
    auto staged = SceneLoader::stageText(app, nullptr, "shapes.json", R"({ "nodes": [
      { "name": "Die", "components": [
          { "type": "Renderer", "material": { "name": "Dots", "color": [1, 1, 1, 1], "texture": "models/die.png" } },
          { "type": "MeshFilter", "mesh": "models/die.GLB" } ] },
      { "name": "Old", "components": [ { "type": "Renderer", "material": { "name": "Wood", "color": [0.5, 0.3, 0.1] } } ] },
      { "name": "Rope", "components": [
          { "type": "LineRenderer", "positions": [[0, 0, 0], [1, 2, 3]], "width": 0.05, "color": [1, 0, 0, 1],
            "useWorldSpace": false } ] } ] })",
                                          problems);
    // The message checks for an empty list first, because front() on an empty vector is undefined.
    ASSERT_TRUE(staged) << (problems.errors.empty() ? "" : problems.errors.front());
    // The roots are moved out of the staged scene here, and the lookups by name below rely on the
    // app having them.
    app.adopt(std::move(staged->roots));
    const Renderer* die = app.find("Die")->getComponent<Renderer>();
    EXPECT_EQ(die->material.texture.path, "models/die.png");
    // The upper-case extension is accepted and the path keeps its spelling.
    EXPECT_EQ(app.find("Die")->getComponent<MeshFilter>()->mesh.path, "models/die.GLB");
    EXPECT_TRUE(app.find("Old")->getComponent<Renderer>()->material.texture.empty());
    const LineRenderer* rope = app.find("Rope")->getComponent<LineRenderer>();
    // Stops the test on a wrong count, since positions[1] below needs two entries.
    ASSERT_EQ(rope->positionCount(), 2);
    EXPECT_EQ(rope->positions[1], Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(rope->width, 0.05f);
    EXPECT_FALSE(rope->useWorldSpace);
}

// The same picture path that serves as a texture above is refused as a mesh. The staged result is
// ignored; the reported problem is what counts, and it must name both the path and the expected
// format.
TEST(SceneDataTest, MeshThatIsNoGltfModelIsASceneError) {
    App app;
    SceneProblems problems;
    SceneLoader::stageText(app, nullptr, "bad.json", R"({ "nodes": [
      { "name": "Die", "components": [ { "type": "Renderer" }, { "type": "MeshFilter", "mesh": "models/die.png" } ] } ] })",
                           problems);
    ASSERT_FALSE(problems.errors.empty());
    EXPECT_THAT(problems.errors.front(), HasSubstr("models/die.png"));
    EXPECT_THAT(problems.errors.front(), HasSubstr("glTF"));
}

}  // namespace
}  // namespace arbook
