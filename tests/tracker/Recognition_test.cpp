// Recognition of strongly tilted pages and among a thousand targets.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include "backends/opencv/DescriptorIndex.h"
#include "backends/opencv/FrameAnalyzer.h"
#include "backends/opencv/PageDetector.h"
#include "tracker/TestPages.h"
#include "tracker/TrackerFixture.h"

namespace arbook {
namespace {

using testing::placePage;

const testing::TwoPages& recognitionPages() {
    static const testing::TwoPages p;
    return p;
}

TEST(RecognitionTest, PagesTiltedUpToSixtyDegreesAreRecognisedOnTheFirstFrame) {
    const testing::TwoPages& p = recognitionPages();
    const cv::Size page = p.pages[0].size();
    // Tilted about the page's horizontal axis, either way, filling about a quarter of the view upright.
    const double tilts[] = {0, 30, 45, 55, 60, -50, -60};
    for (const double tilt : tilts) {
        for (unsigned seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE("tilt " + std::to_string(tilt) + " seed " + std::to_string(seed));
            const cv::Matx33d truth = placePage(page, {320 + 10.0 * seed, 240}, 0.65, 3.0 * seed, tilt);
            FrameAnalyzer a(p.dataset, 60);
            a.process(p.frame(0, truth, seed), {true, true});
            ASSERT_EQ(a.views()[0].status, TrackerStatus::Detected) << trackerStatusName(a.views()[0].status);
            EXPECT_LT(p.cornerError(0, truth, a.views()[0].pose->homography), 8.0);
            EXPECT_EQ(a.views()[1].status, TrackerStatus::NoPose);
        }
    }
}

TEST(RecognitionTest, TheKeyBitsGrowWithTheDatasetSoThatBucketsStayShort) {
    EXPECT_EQ(DescriptorIndex::keyBitsFor(0), 14);
    EXPECT_EQ(DescriptorIndex::keyBitsFor(5000), 14);
    EXPECT_EQ(DescriptorIndex::keyBitsFor(500000), 20);
    EXPECT_EQ(DescriptorIndex::keyBitsFor(std::size_t{1} << 30), 22);
}

// A thousand targets: the two real pages and decoys made from the second page's features, each a
// share of them with many bits flipped and placed anywhere over the page: they draw stray votes and
// fill buckets as other printed pages would, but none has the first page's features or geometry.
TEST(RecognitionTest, AmongAThousandTargetsTheRightPageIsFound) {
    const testing::TwoPages& p = recognitionPages();
    std::vector<DatasetTarget> targets = p.dataset->targets();
    const DatasetTarget source = targets[1];
    cv::RNG rng(77);
    constexpr int kDecoyFeatures = 150;
    for (int i = 0; i < 998; ++i) {
        DatasetTarget d = source;
        d.name = "decoy-" + std::to_string(i);
        d.descriptors.create(kDecoyFeatures, source.descriptors.cols, CV_8U);
        d.keypoints.resize(kDecoyFeatures);
        for (int r = 0; r < kDecoyFeatures; ++r) {
            source.descriptors.row(rng.uniform(0, source.descriptors.rows)).copyTo(d.descriptors.row(r));
            for (int flip = 0; flip < 30; ++flip) {
                const int bit = rng.uniform(0, 256);
                d.descriptors.at<std::uint8_t>(r, bit / 8) ^= static_cast<std::uint8_t>(1u << (bit % 8));
            }
            d.keypoints[static_cast<std::size_t>(r)].pt = {rng.uniform(0.f, static_cast<float>(d.imageSize.width)),
                                                           rng.uniform(0.f, static_cast<float>(d.imageSize.height))};
        }
        targets.push_back(std::move(d));
    }
    const auto dataset = std::make_shared<const TargetDataset>(std::move(targets));
    ASSERT_EQ(dataset->targets().size(), 1000u);
    EXPECT_GT(dataset->index().tables()[0].bits.size(), 14u);
    const std::vector<bool> all(1000, true);
    for (std::size_t shown : {0u}) {
        SCOPED_TRACE("page " + std::to_string(shown));
        const cv::Matx33d truth = placePage(p.pages[shown].size(), {320, 240}, 0.6, 10, 25);
        FrameAnalyzer a(dataset, 60);
        a.process(p.frame(shown, truth, 3), all);
        ASSERT_EQ(a.views()[shown].status, TrackerStatus::Detected) << trackerStatusName(a.views()[shown].status);
        EXPECT_LT(p.cornerError(shown, truth, a.views()[shown].pose->homography), 6.0);
        for (std::size_t i = 0; i < 1000; ++i) {
            if (i != shown) {
                EXPECT_FALSE(a.views()[i].pose) << dataset->targets()[i].name;
            }
        }
    }
}

}  // namespace
}  // namespace arbook
