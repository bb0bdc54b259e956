// Content of a page's size covers its page in the picture, on a portrait and on a landscape screen:
// the renderer covers the screen with the camera picture (cropping it) and the AR camera's field of
// view follows the part of the picture that is shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "backends/opencv/CameraInput.h"
#include "backends/opencv/DatasetBuilder.h"
#include "camera/CameraTestFiles.h"
#include "platform/App.h"
#include "platform/Book.h"
#include "platform/Node.h"
#include "platform/SceneLoader.h"
#include "platform/physics/Camera.h"
#include "platform/Screen.h"
#include "platform/tracker/ImageTarget.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

constexpr double kCoverageWidth = 0.2;                 // printed page width, metres
constexpr int kPageW = 300, kPageH = 400;      // page image, pixels
const cv::Vec3d kCoveragePageCentre(0.03, 0.02, 0.5);  // OpenCV axes: right of and below the picture's centre
constexpr double kFov = 60;                    // horizontal, the tracker's default
const cv::Size kPicture(640, 480);

// Where a point of the picture (pixels from its top left) shows on a screen covered by the picture
// (pixels from the bottom left): the picture is scaled to cover the screen and centred.
Vec2 onScreen(cv::Point2d picture, int screenW, int screenH) {
    const double scale = std::max(screenW / double(kPicture.width), screenH / double(kPicture.height));
    const double x = (picture.x - kPicture.width / 2.0) * scale + screenW / 2.0;
    const double y = screenH / 2.0 - (picture.y - kPicture.height / 2.0) * scale;
    return {static_cast<float>(x), static_cast<float>(y)};
}

class PageCoverageTest : public ::testing::TestWithParam<cv::Size> {
protected:
    PageCoverageTest() : book("book") {
        const cv::Mat page = testing::makeTexturedPage(kPageW, kPageH, 5);
        std::filesystem::create_directories(book / "TrackerData");
        buildDataset({{"page", kCoverageWidth, "page.png", page}}, (book / "TrackerData/One").string());
        const cv::Mat view = testing::viewOfPage(page, kCoverageWidth, kCoveragePageCentre, kPicture, kFov);
        videoOk = testing::writeVideo(book / "camera.avi", kPicture, 10, 10, [&](int) { return view; });
        std::ofstream(book / "book.json") << R"({ "name": "cover", "firstScene": "AR", "scenes": { "AR": "ar.json" },
            "settings": { "tracker.files": "TrackerData/One.dat,TrackerData/One.xml" } })";
        // The page's content: its four corners, one page wide and as high as the page, on the page.
        const double h = double(kPageH) / kPageW;
        std::ofstream(book / "ar.json") << R"({ "nodes": [
            { "name": "Eye", "position": [0, 1.5, -10], "rotation": [10, 0, 0],
              "components": [ { "type": "Camera", "cullingMask": 1 } ] },
            { "name": "Page", "components": [ { "type": "ImageTarget", "targetName": "page", "arCamera": "@Eye" } ],
              "children": [
                { "name": "TopLeft", "position": [-0.5, 0, )" << h / 2 << R"(] },
                { "name": "TopRight", "position": [0.5, 0, )" << h / 2 << R"(] },
                { "name": "BottomRight", "position": [0.5, 0, )" << -h / 2 << R"(] },
                { "name": "BottomLeft", "position": [-0.5, 0, )" << -h / 2 << R"(] } ] }
        ] })";
    }

    ScratchFolder book;
    bool videoOk = false;
};

TEST_P(PageCoverageTest, PageSizedContentCoversThePageWithinTwoPercent) {
    ASSERT_TRUE(videoOk);
    const cv::Size screen = GetParam();
    App run;
    run.settings().set("screen.width", std::to_string(screen.width));
    run.settings().set("screen.height", std::to_string(screen.height));
    std::vector<std::string> errors;
    auto opened = Book::open(book.path(), errors);
    ASSERT_TRUE(opened) << (errors.empty() ? "" : errors.front());
    opened->applySettings(run.settings());
    run.settings().set("book.dir", book.path().string());
    std::string error;
    ASSERT_TRUE(installCameraInput(run, (book / "camera.avi").string(), CameraInputOptions{true}, error)) << error;
    run.setSceneSource(std::make_unique<BookSceneSource>(*opened));
    ASSERT_TRUE(run.loadScene("AR"));
    const auto& target = *run.findPath("Page")->getComponent<ImageTarget>();
    for (int i = 0; i < 20 && target.status() != TrackerStatus::Tracked; ++i) run.tick(1.0 / 60);
    ASSERT_EQ(target.status(), TrackerStatus::Tracked);

    // The page's corners in the picture, from the pose the video was drawn with.
    const double f = kPicture.width / 2.0 / std::tan(kFov * CV_PI / 360);
    const double halfW = kCoverageWidth / 2, halfH = kCoverageWidth * kPageH / kPageW / 2;
    const struct {
        const char* node;
        double sx, sy;  // OpenCV page axes: x right, y down
    } corners[] = {{"Page/TopLeft", -1, -1}, {"Page/TopRight", 1, -1}, {"Page/BottomRight", 1, 1}, {"Page/BottomLeft", -1, 1}};
    const Camera& eye = *run.findPath("Eye")->getComponent<Camera>();
    std::vector<Vec2> page, content;
    for (const auto& c : corners) {
        const double x = kCoveragePageCentre[0] + c.sx * halfW, y = kCoveragePageCentre[1] + c.sy * halfH;
        page.push_back(onScreen({kPicture.width / 2.0 + f * x / kCoveragePageCentre[2], kPicture.height / 2.0 + f * y / kCoveragePageCentre[2]},
                                screen.width, screen.height));
        content.push_back(Vec2(eye.worldToScreenPoint(run.findPath(c.node)->position())));
    }
    // Within 2% of the page's size on the screen, corner by corner (so in size and in place).
    const float pageWidth = page[1].x - page[0].x, pageHeight = page[0].y - page[3].y;
    ASSERT_GT(pageWidth, 50);
    for (std::size_t i = 0; i < page.size(); ++i) {
        SCOPED_TRACE(corners[i].node);
        EXPECT_NEAR(content[i].x, page[i].x, 0.02f * pageWidth);
        EXPECT_NEAR(content[i].y, page[i].y, 0.02f * pageHeight);
    }
    const float contentWidth = content[1].x - content[0].x, contentHeight = content[0].y - content[3].y;
    EXPECT_NEAR(contentWidth / pageWidth, 1, 0.02);
    EXPECT_NEAR(contentHeight / pageHeight, 1, 0.02);
}

INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, PageCoverageTest,
                         ::testing::Values(cv::Size(1080, 1920), cv::Size(1280, 720)),
                         [](const auto& info) { return info.param.width < info.param.height ? "Portrait" : "Landscape"; });

}  // namespace
}  // namespace arbook
