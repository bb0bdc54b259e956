#include <gtest/gtest.h>

#include <string>

#include "backends/bullet/InstallBulletPhysics.h"
#include "backends/sim/gui/RecordingGui.h"
#include "backends/sim/gui/SimGui.h"
#include "marker/SystemLock.h"
#include "media/InteractiveLabel.h"
#include "platform/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Camera.h"
#include "platform/Screen.h"
#include "platform/physics/SphereCollider.h"

using namespace arbook;

namespace {

void expectRect(const GuiRect& got, const GuiRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << "x";
    EXPECT_NEAR(got.y, want.y, 1e-3) << "y";
    EXPECT_NEAR(got.width, want.width, 1e-6) << "width";
    EXPECT_NEAR(got.height, want.height, 1e-6) << "height";
}

void expectPoint(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << "x";
    EXPECT_NEAR(got.y, want.y, 1e-3) << "y";
}

// A scene with the lock controller and its camera in use: an orthographic camera at the origin
// looking along +Z whose view is exactly the screen in world units, so that the world point
// (W/2 - x, y - H/2, 10) shows at screen point (x, y).
class LabelTest : public ::testing::Test {
protected:
    App app;
    RecordingGui& gui = installSimGui(app);
    Node& camNode = app.createNode("ARCamera");
    Camera& cam = camNode.addComponent<Camera>();
    Node& lockNode = app.createNode("SystemLock");
    SystemLock& lock = lockNode.addComponent<SystemLock>();
    Node& part = app.createNode("Part");

    void SetUp() override {
        setScreen(1080, 1920);
        lock.mainCam = &cam;
        lock.font = AssetPath{"fonts/label.ttf"};
    }
    void setScreen(int width, int height) {
        Screen::of(app).setSize(width, height);
        cam.orthographic = true;
        cam.orthographicSize = static_cast<float>(height) / 2;
    }
    // Puts the part where it shows at screen point `p`.
    void placeAt(Vec2 p) {
        const Screen& s = Screen::of(app);
        part.setPosition(Vec3(p.x - static_cast<float>(s.width()) / 2, p.y - static_cast<float>(s.height()) / 2, 10));
    }
    InteractiveLabel& label(Vec2 at, const std::string& text = "Heart") {
        placeAt(at);
        auto& l = part.addComponent<InteractiveLabel>();
        l.text = text;
        return l;
    }
    void tick() { app.tick(1.0 / 60); }
    std::vector<const GuiCommand*> lines() const { return gui.commands(GuiCommand::Kind::Line); }
    std::vector<const GuiCommand*> buttons() const { return gui.commands(GuiCommand::Kind::Button); }
    int errors(const std::string& text) const {
        int n = 0;
        for (const auto& line : const_cast<App&>(app).log().lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace

TEST_F(LabelTest, DefaultsAreTheDocumentedOnes) {
    const auto& l = part.addComponent<InteractiveLabel>();
    EXPECT_EQ(l.label_size, Vec2(100, 30));
    EXPECT_EQ(l.lineColor, (Color{255, 0, 0, 0.5f}));
    EXPECT_EQ(l.lineWidth, 1);
    EXPECT_EQ(l.space_start_Line, 10);
    EXPECT_EQ(l.space_end_Line, 20);
    EXPECT_FLOAT_EQ(l.factorScale_x, 0.5f);
    EXPECT_FLOAT_EQ(l.factorScale_y, 0.5f);
    EXPECT_FALSE(l.showLabelWhenYouSeeObject);
    EXPECT_TRUE(l.shown());
    EXPECT_EQ(l.directionX(), 1);
    EXPECT_EQ(l.directionY(), 1);
    EXPECT_EQ(l.labelRect(), GuiRect{});
}

// On a 1080 by 1920 screen a part at (740, 1160) gets its box at (790, 645), right and up.
TEST_F(LabelTest, PushesTheBoxAwayFromTheCentreAndStylesTheButton) {
    auto& l = label({740, 1160});
    tick();
    expectPoint(l.screenPosition(), {740, 1160});
    EXPECT_EQ(l.directionX(), 1);
    EXPECT_EQ(l.directionY(), -1);
    expectRect(l.labelRect(), {790, 645, 100, 30});

    ASSERT_EQ(buttons().size(), 1u);
    const GuiCommand& b = *buttons()[0];
    expectRect(b.rect, {790, 645, 100, 30});
    EXPECT_EQ(b.text, "Heart");
    EXPECT_EQ(b.style.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(b.style.font.path, "fonts/label.ttf");
    EXPECT_EQ(b.style.buttonFontSize, 25);
}

// The line of a step ends at the box stored by the step before: the all-zero box (the screen's
// top-left corner) first, the label box from the next step on.
TEST_F(LabelTest, TheLeaderLineLagsOneStepBehindTheBox) {
    label({740, 1160});
    const Vec2 part(740, 760);  // in GUI coordinates
    tick();
    ASSERT_EQ(lines().size(), 1u);
    const Vec2 d1 = glm::normalize(Vec2(0, 0) - part);
    expectPoint(lines()[0]->from, part + d1 * 10.0f);
    expectPoint(lines()[0]->to, Vec2(0, 0) - d1 * 20.0f);
    EXPECT_EQ(lines()[0]->lineColor, (Color{255, 0, 0, 0.5f}));
    EXPECT_EQ(lines()[0]->lineWidth, 1);
    EXPECT_TRUE(lines()[0]->antiAlias);

    tick();
    ASSERT_EQ(lines().size(), 1u);
    const Vec2 centre(840, 660);
    const Vec2 d2 = glm::normalize(centre - part);
    expectPoint(lines()[0]->from, part + d2 * 10.0f);
    expectPoint(lines()[0]->to, centre - d2 * 20.0f);
}

TEST_F(LabelTest, BoxGeometryAcrossScreenSizes) {
    const struct {
        const char* name;
        int width, height;
        Vec2 at, extend;
        int dirX, dirY;
        GuiRect want;
    } cases[] = {
        // Exactly at the centre: left and down, moved by the extensions only.
        {"centre", 1080, 1920, {540, 960}, {7, 11}, -1, 1, {483, 956, 100, 30}},
        // W = 1081: the half width is 540, so a part at 540.5 lies right of it.
        {"odd width", 1081, 1920, {540.5f, 960}, {0, 0}, 1, 1, {490.75f, 945, 100, 30}},
        // H = 1921: the half height is 960, so a part at 960.5 lies in the upper half.
        {"odd height", 1080, 1921, {540, 960.5f}, {0, 0}, -1, -1, {490, 945.25f, 100, 30}},
        {"lower left", 1080, 1920, {140, 360}, {0, 0}, -1, 1, {-110, 1845, 100, 30}},
        {"upper right with extension", 1080, 1920, {740, 1160}, {5, 5}, 1, -1, {795, 640, 100, 30}},
    };
    auto& l = part.addComponent<InteractiveLabel>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setScreen(c.width, c.height);
        placeAt(c.at);
        l.extend_x = c.extend.x;
        l.extend_y = c.extend.y;
        tick();
        EXPECT_EQ(l.directionX(), c.dirX);
        EXPECT_EQ(l.directionY(), c.dirY);
        expectRect(l.labelRect(), c.want);
    }
}

TEST_F(LabelTest, AClickOnTheBoxFiresTheEvent) {
    auto& l = label({740, 1160});
    int fired = 0;
    l._event.addListener([&] { ++fired; });
    tick();
    gui.click({10, 10});  // outside the box
    tick();
    EXPECT_EQ(fired, 0);
    gui.click(l.labelRect().center());
    tick();
    EXPECT_EQ(fired, 1);
    tick();
    EXPECT_EQ(fired, 1);
}

TEST_F(LabelTest, APartAtItsOwnBoxCentreDrawsNoLine) {
    auto& l = label({300, 400});
    l.factorScale_x = l.factorScale_y = 0;
    tick();
    tick();
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(buttons().size(), 1u);
    expectRect(buttons()[0]->rect, {250, 1505, 100, 30});
}

TEST_F(LabelTest, WithoutTheCameraInUseNothingIsDrawnAndOneErrorIsLogged) {
    label({740, 1160});
    lock.mainCam = nullptr;
    tick();
    tick();
    EXPECT_TRUE(buttons().empty());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(errors("InteractiveLabel on Part: SystemLock.mainCam is not set"), 1);

    lockNode.destroy();
    tick();
    EXPECT_EQ(errors("InteractiveLabel on Part: SystemLock.systemLock is not set"), 1);
}

class LabelSightTest : public LabelTest {
protected:
    BulletPhysicsWorld& world = installBulletPhysics(app);

    // A thin box between the camera's near plane and the part.
    Node& blocker() {
        Node& n = app.createNode("Blocker");
        n.setPosition(part.position() - Vec3(0, 0, 7));
        n.addComponent<BoxCollider>().size = Vec3(20, 20, 2);
        return n;
    }
};

TEST_F(LabelSightTest, ShownOnlyWhileThePartIsSeenFirst) {
    auto& l = label({740, 1160});
    part.addComponent<SphereCollider>().radius = 5;
    l.showLabelWhenYouSeeObject = true;
    tick();
    EXPECT_TRUE(l.shown());
    EXPECT_EQ(buttons().size(), 1u);

    Node& wall = blocker();
    tick();
    EXPECT_FALSE(l.shown());
    EXPECT_TRUE(buttons().empty());
    EXPECT_TRUE(lines().empty());

    wall.destroy();
    tick();
    EXPECT_TRUE(l.shown());
}

TEST_F(LabelSightTest, AColliderOnAChildHidesTheLabel) {
    auto& l = label({740, 1160});
    app.createNode("Child", &part).addComponent<SphereCollider>().radius = 5;
    l.showLabelWhenYouSeeObject = true;
    tick();
    EXPECT_FALSE(l.shown());
}

TEST_F(LabelSightTest, WhenTheRayHitsNothingTheVisibilityStaysAsItWas) {
    auto& l = label({740, 1160});  // no collider of its own
    l.showLabelWhenYouSeeObject = true;
    tick();
    EXPECT_TRUE(l.shown());
    Node& wall = blocker();
    tick();
    EXPECT_FALSE(l.shown());
    wall.destroy();
    tick();
    EXPECT_FALSE(l.shown());
}

TEST_F(LabelSightTest, WithoutTheFlagABlockedPartKeepsItsLabel) {
    auto& l = label({740, 1160});
    blocker();
    tick();
    EXPECT_TRUE(l.shown());
    EXPECT_EQ(buttons().size(), 1u);
}
