/*
 * Builds a dataset from two generated pages and keeps the same normalised images in `pages`, which
 * serve both to render frames and to measure pose error, so homographies given to either method
 * are in normalised image pixels.
 */
#include "tracker/TrackerFixture.h"

#include <algorithm>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/PagePose.h"
#include "tracker/TestPages.h"

namespace arbook::testing {

TwoPages::TwoPages() {
    const cv::Mat a = normalisePageImage(makePage(420, 594, 1));
    const cv::Mat b = normalisePageImage(makePage(420, 594, 2));
    pages = {a, b};
    dataset = std::make_shared<const TargetDataset>(
        buildDataset({{"page-1", 0.21, "page-1.png", a}, {"page-2", 0.21, "page-2.png", b}}, "").dataset);
}

cv::Mat TwoPages::frame(std::size_t i, const cv::Matx33d& h, unsigned seed) const {
    return renderFrame(pages[i], h, cv::Size(640, 480), seed);
}

double TwoPages::cornerError(std::size_t i, const cv::Matx33d& truth, const cv::Matx33d& estimate) const {
    const auto a = projectCorners(truth, pages[i].size());
    const auto b = projectCorners(estimate, pages[i].size());
    double worst = 0;
    // Takes the maximum, not the mean: one corner 5 pixels out gives 5 even if the others match.
    for (std::size_t c = 0; c < 4; ++c) worst = std::max(worst, cv::norm(a[c] - b[c]));
    return worst;
}

}  // namespace arbook::testing
