// The glTF reader on good and broken files; no GL needed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "GltfFixture.h"
#include "backends/sdl/render/GltfLoader.h"
#include "backends/sdl/render/ModelPose.h"
#include "backends/sdl/render/Shapes.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using test::cubeMesh;
using test::gltfOf;
using test::writeText;
using ::testing::HasSubstr;

class GltfLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(dir); }
    fs::path write(const std::string& name, const nlohmann::json& j) {
        writeText(root / name, j.dump());
        return root / name;
    }

    fs::path dir = fs::temp_directory_path() / ("arbook-gltf-" + std::to_string(::getpid()));
    fs::path root = dir / "book";
};

TEST_F(GltfLoaderTest, CubeComesWithItsColourTrianglesAndNodeTransform) {
    const fs::path file = write("cube.gltf", gltfOf(cubeMesh(), {1, 0, 0, 1}, {2, 0, 0}));
    std::string error;
    const auto model = loadGltfModel(file, root, error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->primitives.size(), 1u);
    const ModelPrimitive& p = model->primitives[0];
    EXPECT_EQ(p.vertices.size(), 24u);
    EXPECT_EQ(p.indices.size(), 36u);
    EXPECT_EQ(p.baseColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p.image, -1);
    // The node's translation is applied to every vertex, and glTF's right-handed axes become the
    // scene's left-handed ones: X negated, with the normals, so each side face still faces outwards.
    for (const MeshVertex& v : p.vertices) {
        EXPECT_NEAR(std::abs(v.position.x + 2), 0.5f, 1e-6f);
        if (std::abs(v.normal.x) > 0.5f) {
            EXPECT_EQ(v.normal.x > 0, v.position.x + 2 > 0);
        }
    }
}

TEST_F(GltfLoaderTest, BrokenFilesAreRefusedWithAnErrorNamingThem) {
    const nlohmann::json good = gltfOf(cubeMesh(), {1, 0, 0, 1});
    const struct {
        const char* name;
        std::function<void(nlohmann::json&)> breakIt;  // null: write the good file truncated
        const char* why;
    } cases[] = {
        {"truncated", nullptr, ""},
        {"accessor count past its view", [](nlohmann::json& j) { j["accessors"][0]["count"] = 25; }, "outside"},
        {"view past its buffer", [](nlohmann::json& j) { j["bufferViews"][0]["byteOffset"] = 100000; }, "outside"},
        {"accessor offset past its view", [](nlohmann::json& j) { j["accessors"][1]["byteOffset"] = 4096; }, "outside"},
        {"index past the vertices", [](nlohmann::json& j) {
             j["meshes"][0]["primitives"][0]["attributes"].erase("NORMAL");
             j["accessors"][0]["count"] = 3;
         }, "past the end"},
        {"missing accessor", [](nlohmann::json& j) { j["meshes"][0]["primitives"][0]["indices"] = 42; }, ""},
        {"sparse accessor", [](nlohmann::json& j) {
             j["accessors"][0]["sparse"] = {{"count", 1},
                                            {"indices", {{"bufferView", 0}, {"componentType", 5123}}},
                                            {"values", {{"bufferView", 0}}}};
         }, "sparse"},
        {"node that contains itself", [](nlohmann::json& j) { j["nodes"][0]["children"] = {0}; }, "ancestor"},
        {"buffer outside the book", [](nlohmann::json& j) { j["buffers"][0]["uri"] = "../secret.bin"; }, "outside the book"},
    };
    writeText(dir / "secret.bin", std::string(2048, 'x'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root / (std::string(c.name) + ".gltf");
        if (c.breakIt) {
            nlohmann::json j = good;
            c.breakIt(j);
            writeText(file, j.dump());
        } else {
            const std::string text = good.dump();
            writeText(file, text.substr(0, text.size() / 2));
        }
        std::string error;
        EXPECT_FALSE(loadGltfModel(file, root, error));
        EXPECT_THAT(error, HasSubstr(file.string()));
        EXPECT_THAT(error, HasSubstr(c.why));
    }
}

TEST_F(GltfLoaderTest, BinaryFileLoadsAndOneWhoseBinChunkRunsPastItsEndIsRefused) {
    const nlohmann::json cube = gltfOf(cubeMesh(), {0, 0, 1, 1});
    writeText(root / "cube.glb", test::glbOf(cube));
    std::string error;
    const auto model = loadGltfModel(root / "cube.glb", root, error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->primitives.at(0).indices.size(), 36u);
    // The BIN chunk claims 8 bytes more than the file has (tinygltf alone would read them).
    writeText(root / "long.glb", test::glbOf(cube, 8));
    EXPECT_FALSE(loadGltfModel(root / "long.glb", root, error));
    EXPECT_THAT(error, HasSubstr("long.glb"));
    EXPECT_THAT(error, HasSubstr("BIN chunk"));
    writeText(root / "short.glb", test::glbOf(cube).substr(0, 40));
    EXPECT_FALSE(loadGltfModel(root / "short.glb", root, error));
    EXPECT_THAT(error, HasSubstr("short.glb"));
}

// A binary file whose second buffer has neither a URI nor data (found by fuzzing): tinygltf throws
// std::out_of_range while reading it; the loader refuses it like any damaged file instead of ending
// the app.
TEST_F(GltfLoaderTest, BinaryFileOnWhichTheGltfLibraryThrowsIsRefused) {
    const fs::path file = fs::path(ARBOOK_SOURCE_DIR) / "tests/desktop/data/glb-buffer-without-data.glb";
    std::string error;
    EXPECT_FALSE(loadGltfModel(file, file.parent_path(), error));
    EXPECT_THAT(error, HasSubstr("glb-buffer-without-data.glb"));
}

TEST_F(GltfLoaderTest, MissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(loadGltfModel(root / "nowhere.glb", root, error));
    EXPECT_THAT(error, HasSubstr("nowhere.glb"));
}

TEST_F(GltfLoaderTest, HugePictureIsRefusedBeforeItIsDecoded) {
    // A PNG header claiming 5000 x 5000 pixels, with no pixel data behind it.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    ModelImage image;
    std::string error;
    EXPECT_FALSE(decodeImage(png, sizeof png, image, error));
    EXPECT_THAT(error, HasSubstr("larger than"));
    EXPECT_TRUE(image.rgba.empty());
}

TEST(ShapesTest, AspectFillCropsTheLongSideAroundTheCentre) {
    const struct {
        int iw, ih, sw, sh;
        glm::vec4 crop;
    } cases[] = {
        {200, 100, 100, 100, {0.25f, 0, 0.75f, 1}},  // wide picture on a square screen: sides cut
        {100, 200, 100, 100, {0, 0.25f, 1, 0.75f}},  // tall picture: top and bottom cut
        {160, 90, 320, 180, {0, 0, 1, 1}},            // same shape: all of it
        {0, 0, 100, 100, {0, 0, 1, 1}},               // no picture yet
    };
    for (const auto& c : cases) {
        const glm::vec4 crop = aspectFillCrop(c.iw, c.ih, c.sw, c.sh);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(crop[i], c.crop[i], 1e-6f) << c.iw << "x" << c.ih << " [" << i << "]";
    }
}

// Where bilinear filtering would read past the picture's edge, the crop narrows until the outermost
// pixels sample no further out than the edge texels' centres; it keeps its centre, and axes that
// already stay inside, or show a texel a pixel, keep their crop exactly.
TEST(ShapesTest, InsideSampleCropKeepsBilinearReadsInsideThePicture) {
    const struct {
        int iw, ih, sw, sh;
        bool xMoves, yMoves;
    } cases[] = {
        {64, 64, 64, 64, false, false},      // a texel a pixel
        {640, 480, 1280, 720, true, false},  // wide: scaled up across the whole width, rows cropped
        {640, 480, 1080, 1920, false, true}, // tall screen: columns cropped, rows scaled up
        {1280, 720, 1280, 720, false, false},
        {16, 16, 64, 64, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.iw) + "x" + std::to_string(c.ih) + " on " + std::to_string(c.sw) + "x" + std::to_string(c.sh));
        const glm::vec4 crop = aspectFillCrop(c.iw, c.ih, c.sw, c.sh);
        const glm::vec4 inside = insideSampleCrop(crop, c.iw, c.ih, c.sw, c.sh);
        const auto check = [](float lo, float hi, float lo0, float hi0, int texels, int pixels, bool moves) {
            if (!moves) {
                EXPECT_EQ(lo, lo0);
                EXPECT_EQ(hi, hi0);
                return;
            }
            EXPECT_NE(lo, lo0);
            const double step = (double(hi) - lo) * texels / pixels;
            const double first = lo * double(texels) + 0.5 * step, last = lo * double(texels) + (pixels - 0.5) * step;
            EXPECT_GE(first, 0.5);
            EXPECT_LE(last, texels - 0.5);
            EXPECT_LT(first, 0.6);  // narrowed no more than needed
            EXPECT_GT(last, texels - 0.6);
            EXPECT_NEAR((lo + hi) / 2, (lo0 + hi0) / 2, 1e-6);
        };
        check(inside.x, inside.z, crop.x, crop.z, c.iw, c.sw, c.xMoves);
        check(inside.y, inside.w, crop.y, crop.w, c.ih, c.sh, c.yMoves);
    }
}

TEST(ShapesTest, LineBandIsWidthWideAcrossTheViewAndSkipsEmptySegments) {
    ShapeData band;
    // Seen from far along -Z: the band of a segment along X is spread along Y.
    appendLineBand({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 0.2f, {0.5f, 0, -10}, band);
    ASSERT_EQ(band.vertices.size(), 4u);  // the second segment has no length
    EXPECT_EQ(band.indices.size(), 6u);
    EXPECT_NEAR(glm::distance(band.vertices[0].position, band.vertices[3].position), 0.2f, 1e-5f);
    EXPECT_NEAR(std::abs(band.vertices[0].position.y), 0.1f, 1e-5f);
    EXPECT_NEAR(band.vertices[0].position.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

TEST(DemoModelsTest, EveryModelOfTheDemoBookLoadsWithItsPictures) {
    const std::filesystem::path models = std::filesystem::path(ARBOOK_SOURCE_DIR) / "books/demo/models";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(models)) {
        if (entry.path().extension() != ".gltf") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seen;
        std::string error;
        const auto model = loadGltfModel(entry.path(), models, error);
        ASSERT_TRUE(model) << error;
        for (const ModelPrimitive& p : model->primitives) {
            EXPECT_FALSE(p.indices.empty());
            for (const MeshVertex& v : p.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // Every model lies within a unit of its node, which stands at its centre.
            for (const MeshVertex& v : p.vertices) EXPECT_LE(glm::length(v.position), 1.0f);
        }
        const std::string stem = entry.path().stem().string();
        const bool textured = stem == "die" || stem == "page" || stem == "crate" || stem == "leaf";
        EXPECT_EQ(model->primitives[0].image >= 0, textured);
    }
    EXPECT_EQ(seen, 12);
}

// The demo book's exported-style models as the reader gives them to the renderer.
class ContentModelDataTest : public ::testing::Test {
protected:
    static ModelData load(const char* name) {
        const fs::path models = fs::path(ARBOOK_SOURCE_DIR) / "books/demo/models";
        std::string error;
        auto data = loadGltfModel(models / name, models, error);
        EXPECT_TRUE(data) << error;
        return data ? *data : ModelData{};
    }
};

TEST_F(ContentModelDataTest, MaterialsSkinsAndAnimationsComeAsTheFileSays) {
    const ModelData arm = load("arm.gltf");
    ASSERT_EQ(arm.skins.size(), 1u);
    EXPECT_EQ(arm.skins[0].joints, (std::vector<int>{1, 2}));
    ASSERT_EQ(arm.animations.size(), 1u);
    EXPECT_EQ(arm.animations[0].name, "Bend");
    EXPECT_FLOAT_EQ(arm.animations[0].length, 2.0f);
    ASSERT_EQ(arm.primitives.size(), 1u);
    EXPECT_EQ(arm.primitives[0].skin, 0);
    // Halfway up, the arm's vertices are shared by both joints.
    bool shared = false;
    for (const MeshVertex& v : arm.primitives[0].vertices) shared = shared || (v.weights.x == 0.5f && v.weights.y == 0.5f);
    EXPECT_TRUE(shared);
    // At 1 s the elbow (at the centre) has turned 90 degrees about +Z: the forearm's tip at (0, 0.5)
    // goes to (-0.5, 0); the upper arm's foot stays at (0, -0.5).
    const std::vector<Mat4> at1 = nodeWorlds(arm, &arm.animations[0], 1.0f);
    const Vec3 tip = Vec3(at1[2] * arm.skins[0].inverseBind[1] * glm::vec4(0, 0.5f, 0, 1));
    EXPECT_NEAR(tip.x, -0.5f, 1e-4);
    EXPECT_NEAR(tip.y, 0.0f, 1e-4);
    const Vec3 foot = Vec3(at1[1] * arm.skins[0].inverseBind[0] * glm::vec4(0, -0.5f, 0, 1));
    EXPECT_NEAR(foot.y, -0.5f, 1e-4);

    const ModelMaterial crate = load("crate.gltf").primitives.at(0).material;
    EXPECT_TRUE(crate.baseColorTexture.present());
    EXPECT_TRUE(crate.metallicRoughnessTexture.present());
    EXPECT_TRUE(crate.normalTexture.present());
    EXPECT_TRUE(crate.occlusionTexture.present());
    EXPECT_TRUE(crate.emissiveTexture.present());
    EXPECT_EQ(crate.emissive, Vec3(1.0f, 0.8f, 0.3f));

    const ModelMaterial pane = load("pane.gltf").primitives.at(0).material;
    EXPECT_EQ(pane.alphaMode, AlphaMode::Blend);
    const ModelMaterial leaf = load("leaf.gltf").primitives.at(0).material;
    EXPECT_EQ(leaf.alphaMode, AlphaMode::Mask);
    EXPECT_FLOAT_EQ(leaf.alphaCutoff, 0.5f);
    EXPECT_TRUE(leaf.doubleSided);
    EXPECT_FALSE(pane.unlit);
}

TEST_F(GltfLoaderTest, TextureTransformAndUnlitAreRead) {
    nlohmann::json j = gltfOf(cubeMesh(), {1, 1, 1, 1});
    const fs::path models = fs::path(ARBOOK_SOURCE_DIR) / "books/demo/models";
    std::ifstream in(models / "leaf.gltf");
    const nlohmann::json leaf = nlohmann::json::parse(in);
    j["images"] = leaf["images"];
    j["samplers"] = leaf["samplers"];
    j["textures"] = leaf["textures"];
    j["materials"][0]["extensions"]["KHR_materials_unlit"] = nlohmann::json::object();
    j["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {
        {"index", 0}, {"extensions", {{"KHR_texture_transform", {{"offset", {0.5, 0.25}}, {"scale", {2, 4}}}}}}};
    std::string error;
    const auto data = loadGltfModel(write("transformed.gltf", j), root, error);
    ASSERT_TRUE(data) << error;
    const ModelMaterial& m = data->primitives.at(0).material;
    EXPECT_TRUE(m.unlit);
    const glm::vec3 corner = m.baseColorTexture.uvTransform * glm::vec3(1, 1, 1);  // scaled, then moved
    EXPECT_FLOAT_EQ(corner.x, 2.5f);
    EXPECT_FLOAT_EQ(corner.y, 4.25f);
}

TEST_F(GltfLoaderTest, BrokenSkinsAndAnimationsAreRefusedWithAnErrorNamingThem) {
    const fs::path models = fs::path(ARBOOK_SOURCE_DIR) / "books/demo/models";
    std::ifstream in(models / "arm.gltf");
    const nlohmann::json arm = nlohmann::json::parse(in);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"joint node missing", [](nlohmann::json& j) { j["skins"][0]["joints"][1] = 99; }, "names a joint node that does not exist"},
        {"too many joints", [](nlohmann::json& j) {
             for (int i = 0; i < 130; ++i) j["skins"][0]["joints"].push_back(1);
         }, "joints (1 to 128 can be drawn)"},
        {"vertex names a joint the skin lacks", [](nlohmann::json& j) { j["skins"][0]["joints"] = {1}; j["skins"][0].erase("inverseBindMatrices"); },
         "names a joint its skin does not have"},
        {"key times going back", [](nlohmann::json& j) {
             // The times accessor is read from the buffer: point it at the rotations' floats instead.
             const int times = j["animations"][0]["samplers"][0]["input"];
             const int turns = j["animations"][0]["samplers"][0]["output"];
             j["accessors"][times]["bufferView"] = j["accessors"][turns]["bufferView"];
         }, "its key times are not ascending"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = arm;
        c.breakIt(j);
        std::string error;
        EXPECT_FALSE(loadGltfModel(write("broken_arm.gltf", j), root, error)) << c.what;
        EXPECT_THAT(error, HasSubstr("broken_arm.gltf")) << c.what;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace arbook
