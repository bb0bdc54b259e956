// Several pages at once, blur, the corner filter on real frames and the cost model of tracking frames.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "backends/opencv/PagePose.h"
#include "tracker/TestPages.h"
#include "tracker/TrackerFixture.h"

namespace arbook {
namespace {

using testing::placePage;

const char* name(TrackerStatus s) { return trackerStatusName(s).data(); }

// Four pages (seeds 11..14) in one dataset.
struct FourPages {
    FourPages() {
        std::vector<DatasetPage> in;
        for (unsigned i = 0; i < 4; ++i) {
            pages.push_back(normalisePageImage(testing::makePage(420, 594, 11 + i)));
            in.push_back({"page-" + std::to_string(i), 0.21, "p.png", pages.back()});
        }
        dataset = std::make_shared<const TargetDataset>(buildDataset(in, "").dataset);
    }
    std::shared_ptr<const TargetDataset> dataset;
    std::vector<cv::Mat> pages;
};

const FourPages& four() {
    static const FourPages p;
    return p;
}

const testing::TwoPages& two() {
    static const testing::TwoPages p;
    return p;
}

double cornerError(cv::Size page, const cv::Matx33d& truth, const std::array<cv::Point2d, 4>& corners) {
    const auto t = projectCorners(truth, page);
    double w = 0;
    for (std::size_t i = 0; i < 4; ++i) w = std::max(w, cv::norm(t[i] - corners[i]));
    return w;
}

TEST(FrameAnalyzerQualityTest, FourPagesAtOnceAreAllRecognisedAndFollowed) {
    const FourPages& p = four();
    // A 2x2 spread of the pages over a 1280x720 frame, each a little turned.
    const cv::Point2d centres[] = {{330, 190}, {950, 190}, {330, 530}, {950, 530}};
    std::vector<cv::Matx33d> truth;
    cv::Mat frame(720, 1280, CV_8U, cv::Scalar(90));
    for (std::size_t i = 0; i < 4; ++i) {
        truth.push_back(placePage(p.pages[i].size(), centres[i], 0.6, 8.0 * static_cast<double>(i) - 12, 0));
        cv::warpPerspective(p.pages[i], frame, cv::Mat(truth[i]), frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    FrameAnalyzer a(p.dataset, 60);
    const std::vector<bool> all(4, true);
    for (int f = 0; f < 3; ++f) {
        a.process(frame, all);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE("frame " + std::to_string(f) + " page " + std::to_string(i));
            const TargetView& v = a.views()[i];
            EXPECT_EQ(v.status, f == 0 ? TrackerStatus::Detected : TrackerStatus::Tracked) << name(v.status);
            ASSERT_TRUE(v.pose);
            EXPECT_LT(cornerError(p.pages[i].size(), truth[i], v.pose->corners), 6.0);
        }
    }
    // Following all four is no full detection.
    EXPECT_FALSE(a.lastFrameDetected());
}

TEST(FrameAnalyzerQualityTest, ABlurredFrameIsLimitedAndSharpOnesAreTrackedAgain) {
    const testing::TwoPages& p = two();
    const cv::Matx33d truth = placePage(p.pages[0].size(), {320, 240}, 0.7, 5, 10);
    FrameAnalyzer a(p.dataset, 60);
    for (unsigned f = 1; f <= 3; ++f) a.process(p.frame(0, truth, f), {true, false});
    ASSERT_EQ(a.views()[0].status, TrackerStatus::Tracked) << name(a.views()[0].status);
    // A shaken camera: the frame smeared 15 pixels sideways.
    cv::Mat blurred;
    cv::blur(p.frame(0, truth, 4), blurred, cv::Size(15, 1));
    a.process(blurred, {true, false});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Limited) << name(a.views()[0].status);
    ASSERT_TRUE(a.views()[0].pose);
    a.process(p.frame(0, truth, 5), {true, false});
    EXPECT_EQ(a.views()[0].status, TrackerStatus::Tracked) << name(a.views()[0].status);
}

TEST(FrameAnalyzerQualityTest, AStaticPageStaysSteadyAndAMovedOneIsFollowedAtOnce) {
    const testing::TwoPages& p = two();
    const cv::Size page = p.pages[0].size();
    const cv::Matx33d still = placePage(page, {320, 240}, 0.6, 5, 20);
    FrameAnalyzer a(p.dataset, 60);
    // Noisier frames than the camera gives: sensor noise of 2 levels plus a flicker of the whole image.
    std::vector<std::array<cv::Point2d, 4>> seen;
    for (unsigned f = 1; f <= 40; ++f) {
        cv::Mat frame = p.frame(0, still, f);
        frame += cv::Scalar(f % 2 ? 6 : 0);
        a.process(frame, {true, false});
        ASSERT_TRUE(a.views()[0].pose) << "frame " << f;
        if (f > 5) seen.push_back(a.views()[0].pose->corners);
    }
    std::array<cv::Point2d, 4> mean{};
    for (const auto& c : seen) {
        for (std::size_t i = 0; i < 4; ++i) mean[i] += c[i] * (1.0 / static_cast<double>(seen.size()));
    }
    double sum = 0;
    for (const auto& c : seen) {
        for (std::size_t i = 0; i < 4; ++i) sum += std::pow(cv::norm(c[i] - mean[i]), 2);
    }
    EXPECT_LT(std::sqrt(sum / (4.0 * static_cast<double>(seen.size()))), 0.3);
    // The page slides 12 pixels: the very first moved frame puts the corners there, not part way.
    const cv::Matx33d moved = placePage(page, {332, 244}, 0.6, 5, 20);
    a.process(p.frame(0, moved, 99), {true, false});
    ASSERT_TRUE(a.views()[0].pose);
    EXPECT_LT(cornerError(page, moved, a.views()[0].pose->corners), 4.0);
    EXPECT_LT(cornerError(page, moved, a.views()[0].pose->corners), cornerError(page, still, a.views()[0].pose->corners));
}

TEST(FrameAnalyzerQualityTest, APageComingIntoViewWhileAnotherIsFollowedIsFoundBySearchSlices) {
    const testing::TwoPages& p = two();
    const cv::Matx33d first = placePage(p.pages[0].size(), {170, 240}, 0.45, 0, 0);
    const cv::Matx33d second = placePage(p.pages[1].size(), {470, 240}, 0.45, 0, 0);
    FrameAnalyzer a(p.dataset, 60);
    a.process(p.frame(0, first, 1), {true, true});
    ASSERT_EQ(a.views()[0].status, TrackerStatus::Detected);
    cv::Mat both = p.frame(0, first, 2);
    cv::warpPerspective(p.pages[1], both, cv::Mat(second), both.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    int foundAt = -1;
    for (int f = 0; f < 8 * static_cast<int>(FrameAnalyzer::kLostSliceEvery) && foundAt < 0; ++f) {
        a.process(both, {true, true});
        // Each of these frames follows page 1 and searches only a slice: never a whole detection.
        EXPECT_FALSE(a.lastFrameDetected());
        EXPECT_EQ(a.views()[0].status, TrackerStatus::Tracked) << name(a.views()[0].status);
        if (a.views()[1].status == TrackerStatus::Detected) foundAt = f;
    }
    ASSERT_GE(foundAt, 0) << "page 2 never found";
    // Half the frame's height: the whole frame, searched every other slice, finds it.
    EXPECT_LE(foundAt, 2 * static_cast<int>(FrameAnalyzer::kLostSliceEvery));
    // Found on the frame scaled down, it is detected again whole, at full resolution, within a few frames.
    for (int f = 0; f < 4; ++f) a.process(both, {true, true});
    ASSERT_TRUE(a.views()[1].pose);
    EXPECT_EQ(a.views()[1].status, TrackerStatus::Tracked) << name(a.views()[1].status);
    EXPECT_LT(p.cornerError(1, second, a.views()[1].pose->homography), 6.0);
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

// Two pages of the demo book, which share their layout (heading band, figure and table frames,
// footer), as the dataset holds them.
struct BookPages {
    BookPages() {
        std::vector<DatasetPage> in;
        for (const char* name : {"page20", "page75"}) {
            pages.push_back(normalisePageImage(cv::imread(std::string(ARBOOK_SOURCE_DIR) + "/books/demo/pages/targets/" + name + ".png")));
            in.push_back({name, 0.21, name, pages.back()});
        }
        dataset = std::make_shared<const TargetDataset>(buildDataset(in, "").dataset);
    }
    std::shared_ptr<const TargetDataset> dataset;
    std::vector<cv::Mat> pages;
};

// Two large pages side by side, as a pupil holds an open book, one of them seen first. Pages with one
// layout once made the first page be taken for the other one too: the other was then "followed" on
// top of it, never looked for, and never found when it came into view.
TEST(FrameAnalyzerQualityTest, TwoPagesOfOneBookSideBySideAreBothFoundAndFollowed) {
    static const BookPages p;
    ASSERT_FALSE(p.pages[0].empty());
    const cv::Size page = p.pages[0].size();
    const cv::Size frameSize(640, 480);
    struct Case {
        std::size_t first;  // the page in view alone at first
        double firstX, secondX;
    };
    // Pages about 260 x 350 pixels of the 640 x 480 frame; the first one on the right, then on the left.
    for (const Case& c : {Case{1, 480, 160}, Case{0, 160, 480}}) {
        const std::size_t second = 1 - c.first;
        SCOPED_TRACE("first page " + std::to_string(c.first));
        const cv::Matx33d firstAt = placePage(page, {c.firstX, 240}, 0.68, 2, 0);
        const cv::Matx33d secondAt = placePage(page, {c.secondX, 245}, 0.68, -3, 0);
        FrameAnalyzer a(p.dataset, 60);
        a.process(testing::renderFrame(p.pages[c.first], firstAt, frameSize, 1), {true, true});
        ASSERT_EQ(a.views()[c.first].status, TrackerStatus::Detected) << name(a.views()[c.first].status);
        ASSERT_EQ(a.views()[second].status, TrackerStatus::NoPose) << name(a.views()[second].status);
        int foundAt = -1;
        for (unsigned f = 0; f < 10; ++f) {
            cv::Mat both = testing::renderFrame(p.pages[c.first], firstAt, frameSize, 2 + f);
            cv::warpPerspective(p.pages[second], both, cv::Mat(secondAt), both.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
            a.process(both, {true, true});
            EXPECT_EQ(a.views()[c.first].status, TrackerStatus::Tracked) << "frame " << f << " " << name(a.views()[c.first].status);
            if (foundAt < 0 && a.views()[second].status == TrackerStatus::Detected) foundAt = static_cast<int>(f);
            if (foundAt >= 0 && static_cast<int>(f) > foundAt + 1) {
                // Once found (and detected again whole if it was found from a slice), both stay followed.
                EXPECT_EQ(a.views()[second].status, TrackerStatus::Tracked) << "frame " << f << " " << name(a.views()[second].status);
            }
        }
        ASSERT_GE(foundAt, 0) << "the second page was never found";
        EXPECT_LE(foundAt, 3) << "found only on frame " << foundAt;
        ASSERT_TRUE(a.views()[second].pose);
        ASSERT_TRUE(a.views()[c.first].pose);
        EXPECT_LT(cornerError(page, secondAt, a.views()[second].pose->corners), 6.0);
        EXPECT_LT(cornerError(page, firstAt, a.views()[c.first].pose->corners), 6.0);
    }
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

// A frame (grey, `size`) of the pages `shown[i]` placed by `at[i]` (page pixels to frame pixels). A
// page seen small is shrunk to about its size in the frame before it is warped, as a camera's pixels
// average it (warping the whole page would skip pixels and alias).
cv::Mat framePages(const std::vector<cv::Mat>& shown, const std::vector<cv::Matx33d>& at, cv::Size size, unsigned seed) {
    cv::Mat out = testing::renderFrame(cv::Mat(1, 1, CV_8U, cv::Scalar(90)), cv::Matx33d::eye(), size, seed);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto corners = projectCorners(at[i], shown[i].size());
        const double high = std::max(cv::norm(corners[3] - corners[0]), cv::norm(corners[2] - corners[1]));
        const double f = std::min(1.0, 1.3 * high / shown[i].rows);
        cv::Mat level = shown[i];
        if (f < 1) cv::resize(shown[i], level, cv::Size(), f, f, cv::INTER_AREA);
        const cv::Matx33d fromLevel = at[i] * cv::Matx33d(static_cast<double>(shown[i].cols) / level.cols, 0, 0, 0,
                                                          static_cast<double>(shown[i].rows) / level.rows, 0, 0, 0, 1);
        cv::warpPerspective(level, out, cv::Mat(fromLevel), size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    return out;
}

// The homography that puts a page of `page` size `share` of the frame's height high, centred at `centre`.
cv::Matx33d pageOfShare(cv::Size page, cv::Size frame, double share, cv::Point2d centre, double degrees = 0) {
    return placePage(page, centre, share * frame.height / page.height, degrees, 0);
}

// Pages far from the camera: a sixth to a fifth of the frame's height, at both frame sizes, found on
// the first frame they are in (the dataset holds views of each page seen that small).
TEST(FrameAnalyzerQualityTest, APageASixthOfTheFrameHighIsFoundOnTheFirstFrame) {
    const testing::TwoPages& p = two();
    struct Case {
        cv::Size frame;
        double share;
    };
    for (const Case& c : {Case{{640, 480}, 0.2}, Case{{1280, 720}, 0.15}, Case{{1280, 720}, 0.2}}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height) + " share " + std::to_string(c.share) +
                         " seed " + std::to_string(seed));
            const cv::Point2d centre(c.frame.width * (0.2 + 0.25 * (seed - 1)), c.frame.height * (0.3 + 0.2 * (seed - 1)));
            const cv::Matx33d truth = pageOfShare(p.pages[0].size(), c.frame, c.share, centre, 4.0 * seed);
            FrameAnalyzer a(p.dataset, 60);
            a.process(framePages({p.pages[0]}, {truth}, c.frame, seed), {true, true});
            ASSERT_TRUE(a.views()[0].pose) << name(a.views()[0].status);
            EXPECT_EQ(a.views()[0].status, TrackerStatus::Detected) << name(a.views()[0].status);
            EXPECT_LT(p.cornerError(0, truth, a.views()[0].pose->homography), 4.0);
            EXPECT_EQ(a.views()[1].status, TrackerStatus::NoPose);
        }
    }
}

// While one page is followed, another of any size from a sixth of the frame's height to nearly all of it
// comes into view: the search windows find it within one cycle of them, and the first page stays
// followed on every frame.
TEST(FrameAnalyzerQualityTest, APageOfAnySizeComingIntoViewWhileAnotherIsFollowedIsFound) {
    const testing::TwoPages& p = two();
    const cv::Size page = p.pages[0].size();
    struct Case {
        cv::Size frame;
        double share;  // of the second page
    };
    for (const Case& c : {Case{{640, 480}, 0.15}, Case{{640, 480}, 0.9}, Case{{1280, 720}, 0.15}, Case{{1280, 720}, 0.54},
                          Case{{1280, 720}, 0.97}}) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height) + " share " + std::to_string(c.share));
        // The first page a third of the frame high on the left; the second right of the middle.
        const cv::Matx33d first = pageOfShare(page, c.frame, 0.33, {c.frame.width * 0.17, c.frame.height * 0.5});
        const double secondWide = c.share * c.frame.height * page.width / page.height;
        const cv::Matx33d second =
            pageOfShare(page, c.frame, c.share, {std::max(c.frame.width * 0.72, c.frame.width - secondWide / 2 - 12), c.frame.height * 0.5},
                        c.share > 0.9 ? 0 : -3);
        FrameAnalyzer a(p.dataset, 60);
        a.process(framePages({p.pages[0]}, {first}, c.frame, 1), {true, true});
        ASSERT_EQ(a.views()[0].status, TrackerStatus::Detected) << name(a.views()[0].status);
        // One cycle of the windows, a slice every kLostSliceEvery frames.
        const int cycle = static_cast<int>(SearchWindows::visitOrder(SearchWindows::forFrame(c.frame)).size() * FrameAnalyzer::kLostSliceEvery);
        int foundAt = -1;
        for (int f = 0; f < cycle + 2 && foundAt < 0; ++f) {
            a.process(framePages({p.pages[0], p.pages[1]}, {first, second}, c.frame, 2 + static_cast<unsigned>(f)), {true, true});
            EXPECT_FALSE(a.lastFrameDetected());
            ASSERT_TRUE(a.views()[0].pose) << "frame " << f;
            EXPECT_LT(p.cornerError(0, first, a.views()[0].pose->homography), 4.0) << "frame " << f;
            if (a.views()[1].pose && p.cornerError(1, second, a.views()[1].pose->homography) < 15) foundAt = f;
        }
        ASSERT_GE(foundAt, 0) << "never found in a cycle of " << cycle << " frames";
        // Found from a window, it is detected again whole and followed.
        for (int f = 0; f < 6; ++f) {
            a.process(framePages({p.pages[0], p.pages[1]}, {first, second}, c.frame, 100 + static_cast<unsigned>(f)), {true, true});
        }
        ASSERT_TRUE(a.views()[1].pose);
        EXPECT_EQ(a.views()[1].status, TrackerStatus::Tracked) << name(a.views()[1].status);
        EXPECT_LT(p.cornerError(1, second, a.views()[1].pose->homography), 4.0);
        EXPECT_EQ(a.views()[0].status, TrackerStatus::Tracked) << name(a.views()[0].status);
    }
}

}  // namespace
}  // namespace arbook
