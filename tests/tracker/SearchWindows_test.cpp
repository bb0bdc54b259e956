// The windows pages not in view are looked for in: every size from the smallest looked for to the
// whole frame is covered, wherever the page is, and no window costs more than the others.
#include <gtest/gtest.h>

#include <algorithm>

#include "backends/opencv/SearchWindows.h"

namespace arbook {
namespace {

// Whether a page `box` (frame pixels) lies wholly in window `w` at a size the window's band finds:
// at least kSmallestPage high as searched, or as large as it gets when the frame is searched at its
// own resolution.
bool findableIn(const SearchWindow& w, const cv::Rect2d& box) {
    const cv::Rect2d source(w.source);
    if ((box & source).area() < box.area() - 1e-6) return false;
    const double high = box.height * w.scale;
    return high >= std::min(SearchWindows::kSmallestPage, box.height) - 1e-6 && high <= SearchWindows::kWindowHeight + 1e-6;
}

TEST(SearchWindowsTest, EveryPageFromTheSmallestToTheWholeFrameLiesWhollyInAWindowOfItsSize) {
    for (const cv::Size frame : {cv::Size(640, 480), cv::Size(1280, 720), cv::Size(1920, 1080)}) {
        const auto windows = SearchWindows::forFrame(frame);
        ASSERT_FALSE(windows.empty());
        for (const double share : {0.15, 0.18, 0.22, 0.3, 0.4, 0.54, 0.7, 0.85, 1.0}) {
            // A portrait page (3:4) of that share of the frame's height, at positions across the frame.
            const double h = share * frame.height, w = 0.75 * h;
            for (double fx = 0; fx <= 1.0; fx += 0.125) {
                for (double fy = 0; fy <= 1.0; fy += 0.125) {
                    const cv::Rect2d box(fx * (frame.width - w), fy * (frame.height - h), w, h);
                    const bool found = std::any_of(windows.begin(), windows.end(), [&](const SearchWindow& s) { return findableIn(s, box); });
                    EXPECT_TRUE(found) << frame << " share " << share << " at " << box;
                }
            }
        }
    }
}

TEST(SearchWindowsTest, EachWindowCostsAboutTheSameAndStaysInTheFrame) {
    for (const cv::Size frame : {cv::Size(320, 240), cv::Size(640, 480), cv::Size(1280, 720), cv::Size(1920, 1080)}) {
        const auto windows = SearchWindows::forFrame(frame);
        ASSERT_FALSE(windows.empty());
        EXPECT_EQ(windows[0].source, cv::Rect(0, 0, frame.width, frame.height));
        for (const SearchWindow& w : windows) {
            EXPECT_EQ(w.source & cv::Rect(0, 0, frame.width, frame.height), w.source) << frame;
            EXPECT_GT(w.scale, 0);
            EXPECT_LE(w.scale, 1);
            const double searched = w.source.area() * w.scale * w.scale;
            EXPECT_LE(searched, 1.02 * SearchWindows::kWindowWidth * SearchWindows::kWindowHeight) << frame << " " << w.source;
        }
    }
    EXPECT_TRUE(SearchWindows::forFrame(cv::Size(0, 0)).empty());
}

TEST(SearchWindowsTest, TheWholeFrameIsSearchedEveryOtherSliceAndEveryWindowInACycle) {
    for (const cv::Size frame : {cv::Size(320, 240), cv::Size(640, 480), cv::Size(1280, 720)}) {
        const auto windows = SearchWindows::forFrame(frame);
        const auto order = SearchWindows::visitOrder(windows);
        ASSERT_FALSE(order.empty());
        std::vector<int> visits(windows.size(), 0);
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_GE(order[i], 0);
            ASSERT_LT(static_cast<std::size_t>(order[i]), windows.size());
            ++visits[static_cast<std::size_t>(order[i])];
            // Even slices: the whole frame, so a page coming near the camera waits two slices at most.
            if (windows.size() > 1) {
                EXPECT_EQ(order[i] == 0, i % 2 == 0) << frame << " slice " << i;
            }
        }
        for (std::size_t w = 1; w < windows.size(); ++w) EXPECT_EQ(visits[w], 1) << frame << " window " << w;
    }
    EXPECT_TRUE(SearchWindows::visitOrder({}).empty());
}

}  // namespace
}  // namespace arbook
