// The demo book's exported-style models (tools/models/content_models.py) drawn offscreen: pixels
// are checked where the pose puts them. Points are placed with the camera's own projection, so
// the checks follow the scene's coordinates whatever way the camera maps them to the screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>

#include "GlDriverLeaks.h"
#include "GltfFixture.h"
#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/render/GltfAnimationSource.h"
#include "backends/sim/tracker/ScriptedTracker.h"
#include "backends/sim/tracker/SimTracker.h"
#include "platform/App.h"
#include "platform/Book.h"
#include "platform/SceneLoader.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationState.h"
#include "platform/physics/Camera.h"
#include "platform/physics/MeshFilter.h"
#include "platform/physics/Renderer.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
constexpr int kModelShotSize = 96;

class ContentModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.settings().set("screen.width", std::to_string(kModelShotSize));
        app.settings().set("screen.height", std::to_string(kModelShotSize));
        fs::create_directories(book / "models");
        for (const char* name : {"arm.gltf", "crate.gltf", "pane.gltf", "leaf.gltf"})
            fs::copy_file(fs::path(ARBOOK_SOURCE_DIR) / "books/demo/models" / name, book / "models" / name);
        app.settings().set("book.dir", book.string());
        std::string error;
        display = DesktopDisplay::install(app, false, error);
        if (!display) GTEST_SKIP() << "no OpenGL 3.3 context here: " << error;
        pinGlLibraries();
        GltfAnimationSource::install(app);
        Node& n = app.createNode("MarkerCamera");
        n.setPosition({0, 0, -5});
        camera = &n.addComponent<Camera>();
    }
    void TearDown() override { fs::remove_all(book); }

    Renderer& addModel(const char* name, const std::string& file, Vec3 position = {0, 0, 0}, float scale = 1) {
        Node& n = app.createNode(name);
        n.setPosition(position);
        n.setLocalScale({scale, scale, scale});
        auto& r = n.addComponent<Renderer>();
        if (!file.empty()) n.addComponent<MeshFilter>().mesh = {file};
        return r;
    }
    void draw() {
        app.tick(1.0 / 60);
        shot = display->screenshot();
        ASSERT_EQ(shot.width, kModelShotSize);
    }
    // The pixel the world point `p` is drawn at.
    RgbaPixel at(Vec3 p) const {
        const Vec3 s = camera->worldToScreenPoint(p);
        return shot.atScreen(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    App app;
    DesktopDisplay* display = nullptr;
    Camera* camera = nullptr;
    RgbaImage shot;
    fs::path book = fs::temp_directory_path() / ("arbook-content-" + std::to_string(::getpid()));
};

bool isBackground(RgbaPixel p) { return p.r < 8 && p.g < 8 && p.b < 8; }
bool isArm(RgbaPixel p) { return p.r > 150 && p.g > 60 && p.b < 90; }  // the arm's orange, lit

TEST_F(ContentModelsTest, SkinnedArmBendsAtItsElbowWhenItsOwnClipPlaysByName) {
    // The arm 2.5 high around its elbow at the origin.
    Renderer& arm = addModel("Figure", "models/arm.gltf", {0, 0, 0}, 2.5f);
    auto& animation = arm.node().addComponent<Animation>();
    animation.clips = {{"models/arm.gltf#Bend"}};
    // A point of the forearm at rest and bent: the file turns it towards its -X, which is the scene's
    // +X (the reader turns glTF's right-handed axes into the scene's left-handed ones).
    const Vec3 forearmUp{0, 0.9f, 0}, forearmBent{0.9f, 0, 0};
    draw();
    EXPECT_TRUE(isArm(at(forearmUp)));
    EXPECT_TRUE(isBackground(at(forearmBent)));
    EXPECT_TRUE(isArm(at({0, -0.9f, 0})));  // the upper arm

    ASSERT_EQ(animation.clipNames(), std::vector<std::string>{"Bend"});
    ASSERT_TRUE(animation.play("Bend"));
    animation.state("Bend")->setTime(1.0 - 1.0 / 60);  // the next frame reaches the full bend
    draw();
    EXPECT_TRUE(isBackground(at(forearmUp)));
    EXPECT_TRUE(isArm(at(forearmBent)));
    EXPECT_TRUE(isArm(at({0, -0.9f, 0})));  // the upper arm stays
    // The clip loops: at 2 s the arm is straight again.
    animation.state("Bend")->setTime(2.0 - 1.0 / 60);
    draw();
    EXPECT_TRUE(isArm(at(forearmUp)));
    EXPECT_TRUE(isBackground(at(forearmBent)));
}

TEST_F(ContentModelsTest, AnAnimationTheModelLacksIsAnErrorNamingTheOnesItHas) {
    Renderer& arm = addModel("Figure", "models/arm.gltf");
    auto& animation = arm.node().addComponent<Animation>();
    animation.clips = {{"models/arm.gltf#Wave"}};
    EXPECT_TRUE(animation.clipNames().empty());
    EXPECT_TRUE(app.log().contains("no animation called \"Wave\" (it has \"Bend\")", LogLevel::Error));
}

TEST_F(ContentModelsTest, CrateNormalMapShadesHalfOfAFaceAnotherWayAndItsMarkGlows) {
    addModel("Crate", "models/crate.gltf", {0, 0, 0}, 2);
    draw();
    // The face towards the camera: u runs from the file's +X to -X (the scene's -X to +X), v from
    // top to bottom; seams avoided.
    const auto face = [](float u, float v) { return Vec3(2 * u - 1, 1 - 2 * v, -1); };
    const RgbaPixel flat = at(face(0.27f, 0.3f)), tilted = at(face(0.77f, 0.3f));
    EXPECT_FALSE(isBackground(flat));
    EXPECT_FALSE(isBackground(tilted));
    EXPECT_GT(std::abs(int(flat.g) - int(tilted.g)), 20) << int(flat.g) << " vs " << int(tilted.g);
    // The emissive mark in the picture's top-left corner glows yellow-white over the wood.
    const RgbaPixel mark = at(face(0.06f, 0.06f));
    EXPECT_GT(mark.g, 230);
    EXPECT_GT(mark.g, flat.g + 40);
}

TEST_F(ContentModelsTest, SeeThroughPaneShowsWhatIsBehindItWhateverTheOrderOfTheScene) {
    // The pane comes first in the scene, the red box behind it second: the pane still draws last.
    addModel("Pane", "models/pane.gltf");
    addModel("Behind", "", {0, 0, 2}).setColor({1, 0, 0, 1});
    draw();
    const RgbaPixel both = at({0, 0, 0});
    EXPECT_GT(both.r, 80) << "the red box behind the pane";
    EXPECT_LT(both.r, 200);
    EXPECT_GT(both.b, 60) << "the blue pane over it";
    const RgbaPixel paneAlone = at({0.6f, 0.6f, 0});  // beside the box: the pane over the black background
    EXPECT_LT(paneAlone.r, 60);
    EXPECT_GT(paneAlone.b, 60);
    EXPECT_LT(paneAlone.b, 200);
}

TEST_F(ContentModelsTest, DoubleSidedLeafIsSeenFromBehindAndItsCornersAreCut) {
    // A copy of the leaf whose material is single-sided, for comparison.
    std::ifstream in(book / "models/leaf.gltf");
    nlohmann::json oneSided = nlohmann::json::parse(in);
    oneSided["materials"][0]["doubleSided"] = false;
    test::writeText(book / "models/leaf_one_sided.gltf", oneSided.dump());

    struct Case {
        const char* file;
        float turn;  // degrees about +Y: 180 shows the leaf's back to the camera
        bool seen;
    };
    const Case cases[] = {{"models/leaf.gltf", 0, true},
                          {"models/leaf.gltf", 180, true},
                          {"models/leaf_one_sided.gltf", 0, true},
                          {"models/leaf_one_sided.gltf", 180, false}};
    for (const Case& c : cases) {
        Renderer& leaf = addModel("Leaf", c.file, {0, 0, 0}, 2);
        leaf.node().setLocalEulerAngles({0, c.turn, 0});
        draw();
        const RgbaPixel centre = at({0, 0, 0});
        if (c.seen) {
            EXPECT_GT(centre.g, 100) << c.file << " turned " << c.turn;
            EXPECT_LT(centre.r, centre.g) << c.file << " turned " << c.turn;
        } else {
            EXPECT_TRUE(isBackground(centre)) << c.file << " turned " << c.turn;
        }
        // The picture's corners are transparent and cut away (alpha mask).
        EXPECT_TRUE(isBackground(at({1.3f, 1.3f, 0}))) << c.file << " turned " << c.turn;
        EXPECT_TRUE(isBackground(at({-1.3f, -1.3f, 0}))) << c.file << " turned " << c.turn;
        leaf.node().setActive(false);
    }
}

TEST_F(ContentModelsTest, MultisamplingShadesThePixelsAlongAnEdge) {
    // A red box turned 30 degrees: its edges cross pixels. Without multisampling every pixel is the
    // box's red or the background; with four samples those along the edges lie between.
    const auto shades = [this](const char* samples) {
        app.settings().set("render.samples", samples);
        Renderer& box = addModel("Box", "", {0, 0, 0}, 2);
        box.setColor({1, 0, 0, 1});
        box.node().setLocalEulerAngles({0, 0, 30});
        draw();
        std::set<int> reds;
        for (int y = 0; y < kModelShotSize; ++y) {
            for (int x = 0; x < kModelShotSize; ++x) reds.insert(shot.atScreen(x, y).r);
        }
        box.node().setActive(false);
        return reds.size();
    };
    EXPECT_EQ(shades("1"), 2u);
    EXPECT_GT(shades("4"), 3u);
}

TEST(DemoBookModelsTest, TheArmOnThePlainPagePlaysItsOwnClipWhenItsContentShows) {
    App run;
    std::vector<std::string> errors;
    auto book = Book::open(fs::path(ARBOOK_SOURCE_DIR) / "books/demo", errors);
    ASSERT_TRUE(book) << (errors.empty() ? "" : errors.front());
    book->applySettings(run.settings());
    run.settings().set("book.dir", (fs::path(ARBOOK_SOURCE_DIR) / "books/demo").string());
    GltfAnimationSource::install(run);
    installScriptedTracker(run);
    run.setSceneSource(std::make_unique<BookSceneSource>(*book));
    ASSERT_TRUE(run.loadScene("AR"));
    Node* figure = run.findPath("Markers/PlainPage/Anchor/Globe/Figure");
    ASSERT_TRUE(figure);
    auto* animation = figure->getComponent<Animation>();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->clipNames(), std::vector<std::string>{"Bend"});
    // Its page found, the content shows and the arm bends by itself: the model's pose follows the clip.
    run.tick(1.0 / 60);
    auto* tracker = dynamic_cast<ScriptedTracker*>(run.services().find<Tracker>());
    ASSERT_TRUE(tracker);
    tracker->setStatus("page12", TrackerStatus::Tracked);
    for (int i = 0; i < 30; ++i) run.tick(1.0 / 60);
    ASSERT_TRUE(figure->activeInHierarchy());
    EXPECT_TRUE(animation->isPlaying("Bend"));
    const auto* filter = figure->getComponent<MeshFilter>();
    EXPECT_EQ(filter->modelAnimation, "Bend");
    EXPECT_NEAR(filter->modelAnimationTime, 0.5, 0.05);
    EXPECT_FALSE(run.log().contains("arm.gltf", LogLevel::Error));
}

}  // namespace
}  // namespace arbook
