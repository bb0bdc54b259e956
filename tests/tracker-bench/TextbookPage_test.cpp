// The page generator: deterministic, different per seed, and pages a tracker can use.

#include "tools/pages/TextbookPage.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "backends/opencv/DatasetBuilder.h"

namespace arbook {
namespace {

PageStyle style(std::uint64_t seed, std::string number = "12") {
    PageStyle s;
    s.seed = seed;
    s.pageNumber = std::move(number);
    return s;
}

TEST(TextbookPage, SameStyleSamePage) {
    const cv::Mat a = drawTextbookPage(style(7)), b = drawTextbookPage(style(7));
    ASSERT_EQ(a.size(), cv::Size(600, 800));
    ASSERT_EQ(a.type(), CV_8UC3);
    EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0);
}

TEST(TextbookPage, SeedsDrawVisiblyDifferentPages) {
    const cv::Mat a = drawTextbookPage(style(1)), b = drawTextbookPage(style(2));
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    cv::cvtColor(diff, diff, cv::COLOR_BGR2GRAY);
    // Not a shifted copy: a good part of the page differs strongly.
    EXPECT_GT(cv::countNonZero(diff > 60), a.total() / 20);
    // The page number alone changes the page too.
    EXPECT_GT(cv::norm(drawTextbookPage(style(1, "12")), drawTextbookPage(style(1, "13")), cv::NORM_L1), 0);
}

TEST(TextbookPage, PagesAreTrackable) {
    std::vector<DatasetPage> pages;
    for (std::uint64_t seed : {3u, 4u, 5u}) {
        DatasetPage p;
        p.name = "p" + std::to_string(seed);
        p.width = 0.21;
        p.image = p.name + ".png";
        p.pixels = drawTextbookPage(style(seed));
        pages.push_back(p);
    }
    const DatasetBuildReport report = buildDataset(pages, "");
    ASSERT_EQ(report.ratings.size(), 3u);
    for (int rating : report.ratings) EXPECT_GT(rating, kTrackabilityWarning);
    EXPECT_TRUE(report.warnings.empty());
}

TEST(TextbookPage, OtherSizesAndBadSizes) {
    PageStyle s = style(9);
    s.width = 300;
    s.height = 420;
    EXPECT_EQ(drawTextbookPage(s).size(), cv::Size(300, 420));
    // The smallest page and a long strip still lay out (nothing drawn outside, no crash).
    for (const cv::Size size : {cv::Size(64, 64), cv::Size(1200, 200), cv::Size(150, 1600)}) {
        s.width = size.width;
        s.height = size.height;
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            s.seed = seed;
            EXPECT_EQ(drawTextbookPage(s).size(), size);
        }
    }
    s.width = 10;
    EXPECT_THROW(drawTextbookPage(s), std::invalid_argument);
}

}  // namespace
}  // namespace arbook
