/*
 * Puts synthetic page pictures through a CameraTracker and checks what target listeners and the
 * tracker's own queries see. A picture given to submitFrame is analysed by a worker, waitIdle lets
 * that finish, and the next app.tick delivers the outcome to listeners. The fixture tests create
 * their targets and tick once before the first picture, so that the worker knows what to search
 * for. Trackers built directly on an app's log cover target widths and camera intrinsics.
 */
#include "backends/opencv/CameraTracker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backends/opencv/DatasetBuilder.h"
#include "platform/App.h"
#include "platform/tracker/ImageTarget.h"
#include "tracker/TestPages.h"
#include "tracker/TrackerFixture.h"

namespace arbook {
namespace {

using testing::placePage;

struct Recorder : TrackerStatusListener {
    std::vector<TrackerStatus> heard;
    void onStatusChanged(TrackerStatus, TrackerStatus current) override { heard.push_back(current); }
};

class CameraTrackerTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so `pages` and `app` are ready when the
    // tracker is installed. `tracker` is only a reference, so `app` must stay declared before it.
    CameraTrackerTest() : tracker(installCameraTracker(app)) { tracker.addDataset(*pages.dataset); }

    ImageTarget& target(const std::string& name) {
        auto& t = app.createNode(name).addComponent<ImageTarget>();
        t.targetName = name;
        return t;
    }
    // Shows `frame` to the tracker, lets the worker finish it, then runs a frame of the app.
    void show(const cv::Mat& frame) {
        tracker.submitFrame(frame);
        tracker.waitIdle();
        app.tick(1.0 / 30);
    }
    // Page `i` centred in a 640x480 picture at scale 0.7, turned 5 degrees and tilted 10.
    cv::Mat pageFrame(std::size_t i) const { return pages.frame(i, placePage(pages.pages[i].size(), {320, 240}, 0.7, 5, 10)); }

    testing::TwoPages pages;
    App app;
    CameraTracker& tracker;
};

TEST_F(CameraTrackerTest, ReportsReachListenersInTheEventsPhase) {
    ImageTarget& t = target("page-1");
    Recorder r;
    app.tick(1.0 / 30);
    // Registering already tells the listener the current status, which is why NoPose is heard
    // before any result is delivered.
    t.registerListener(r);
    tracker.submitFrame(pageFrame(0));
    tracker.waitIdle();
    // Analysed, but nothing is reported before the app's next events phase.
    EXPECT_EQ(r.heard, std::vector<TrackerStatus>{TrackerStatus::NoPose});
    app.tick(1.0 / 30);
    show(pageFrame(0));
    // An even grey picture holds no page, so the followed target drops to NoPose and its pose is
    // withdrawn.
    show(cv::Mat(480, 640, CV_8U, cv::Scalar(90)));
    EXPECT_EQ(r.heard, (std::vector<TrackerStatus>{TrackerStatus::NoPose, TrackerStatus::Detected, TrackerStatus::Tracked,
                                                   TrackerStatus::NoPose}));
    EXPECT_FALSE(tracker.pagePose("page-1"));
}

TEST_F(CameraTrackerTest, PoseOfATrackedPage) {
    target("page-1");
    app.tick(1.0 / 30);
    show(pageFrame(0));
    ASSERT_EQ(tracker.status("page-1"), TrackerStatus::Detected);
    ASSERT_TRUE(tracker.pagePose("page-1"));
    EXPECT_GT(tracker.pagePose("page-1")->translation[2], 0.2);
    // Asking for a name that no dataset holds gives NoPose instead of failing.
    EXPECT_EQ(tracker.status("page-9"), TrackerStatus::NoPose);
}

TEST_F(CameraTrackerTest, ATargetSwitchedOffIsNotSearchedAndReportsNothing) {
    ImageTarget& one = target("page-1");
    ImageTarget& two = target("page-2");
    Recorder r1, r2;
    app.tick(1.0 / 30);
    one.registerListener(r1);
    two.registerListener(r2);
    one.setTracking(false);
    // Page 1 is in plain view here, so its NoPose can only come from the switch. The single entry
    // in `r1` is the one heard on registering.
    show(pageFrame(0));
    EXPECT_EQ(tracker.status("page-1"), TrackerStatus::NoPose);  // not even looked for
    EXPECT_EQ(r1.heard, std::vector<TrackerStatus>{TrackerStatus::NoPose});
    one.setTracking(true);
    app.tick(1.0 / 30);  // the worker learns the target is searched again
    show(pageFrame(0));
    EXPECT_EQ(r1.heard, (std::vector<TrackerStatus>{TrackerStatus::NoPose, TrackerStatus::Detected}));
    EXPECT_EQ(r2.heard, std::vector<TrackerStatus>{TrackerStatus::NoPose});
}

TEST_F(CameraTrackerTest, ABadDatasetIsLoggedAndTheOthersStay) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("arbook-camtracker-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "broken").string();
    buildDataset({{"page-3", 0.2, "p3.png", testing::makePage(300, 400, 3)}}, base);
    // Cuts the data file to 100 bytes so that loading fails partway. Its page-3 is in no other
    // dataset, so it would show up in targetNames if anything of the broken file were kept.
    std::filesystem::resize_file(base + ".dat", 100);
    EXPECT_FALSE(tracker.loadDataset(base));
    EXPECT_TRUE(app.log().contains(base + ".dat: truncated", LogLevel::Error));
    EXPECT_EQ(tracker.targetNames(), (std::vector<std::string>{"page-1", "page-2"}));
    std::filesystem::remove_all(dir);
    // The tracker still works with what it had.
    target("page-2");
    app.tick(1.0 / 30);
    show(pageFrame(1));
    EXPECT_EQ(tracker.status("page-2"), TrackerStatus::Detected);
}

TEST_F(CameraTrackerTest, ABurstOfFramesEndsWithTheNewestResultPublished) {
    target("page-1");
    app.tick(1.0 / 30);
    // No waiting between submissions, so the number of pictures analysed depends on timing. One
    // analysed picture ends in Detected, several in Tracked, so the test only rules out NoPose.
    for (int i = 0; i < 20; ++i) tracker.submitFrame(pageFrame(0));
    tracker.waitIdle();
    app.tick(1.0 / 30);
    // However many frames the worker skipped, the newest result is published.
    EXPECT_NE(tracker.status("page-1"), TrackerStatus::NoPose);
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

TEST(CameraTrackerApiTest, TargetWidthsAndIntrinsicsAreThoseTheTrackerUses) {
    App app;
    const testing::TwoPages pages;
    CameraTracker byFov(app.log(), 90);
    byFov.addDataset(*pages.dataset);
    // value_or(0) turns a missing width into an ordinary mismatch, as 0 is not 0.21.
    EXPECT_DOUBLE_EQ(byFov.targetWidth("page-1").value_or(0), 0.21);
    EXPECT_FALSE(byFov.targetWidth("page-9"));
    // A name already known keeps its first width.
    std::vector<DatasetTarget> again = pages.dataset->targets();
    again[0].width = 0.5;
    byFov.addDataset(TargetDataset(again));
    EXPECT_DOUBLE_EQ(byFov.targetWidth("page-1").value_or(0), 0.21);
    // From the field of view, per frame size: 90 degrees across 640 pixels is a focal length of 320.
    const CameraIntrinsics k = byFov.intrinsicsFor({640, 480});
    // Focal length is half the width over the tangent of half the angle: 320 / tan(45°) = 320, and
    // for 1280 pixels 640 / 1 = 640. The principal point is the middle of the frame.
    EXPECT_NEAR(k.fx, 320, 1e-9);
    EXPECT_NEAR(k.cx, 320, 1e-9);
    EXPECT_NEAR(k.cy, 240, 1e-9);
    EXPECT_NEAR(byFov.intrinsicsFor({1280, 720}).fx, 640, 1e-9);
    // Given intrinsics hold for every size.
    CameraTracker given(app.log(), 60, CameraIntrinsics{500, 510, 300, 200});
    EXPECT_DOUBLE_EQ(given.intrinsicsFor({1280, 720}).fy, 510);
    // The 60 degree field of view would put cx at 320 for this size; 300 shows that the given
    // values win over it and are not rescaled.
    EXPECT_DOUBLE_EQ(given.intrinsicsFor({640, 480}).cx, 300);
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

TEST_F(CameraTrackerTest, EachAnalysedPictureReportsItsAnalysisTimeOnce) {
    target("page-1");
    EXPECT_TRUE(tracker.takeAnalysisSeconds().empty());
    show(pageFrame(0));
    show(pageFrame(0));
    // show waits for the worker after each picture, so neither is skipped and exactly two times
    // are due. Taking them empties the list.
    const std::vector<double> times = tracker.takeAnalysisSeconds();
    ASSERT_EQ(times.size(), 2u);
    for (double t : times) EXPECT_GT(t, 0.0);
    EXPECT_TRUE(tracker.takeAnalysisSeconds().empty());  // taken
}

}  // namespace
}  // namespace arbook
