#pragma once
// Two generated pages in a dataset and camera frames showing them, for the recognition tests.

#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "backends/opencv/TargetDataset.h"

namespace arbook::testing {

struct TwoPages {
    // Pages "page-1" (seed 1) and "page-2" (seed 2), 0.21 m wide, as the dataset holds them (grey,
    // scaled to the dataset's image size).
    TwoPages();
    std::shared_ptr<const TargetDataset> dataset;
    std::vector<cv::Mat> pages;

    // A 640x480 frame of page `i` placed by `h` (page pixels to frame pixels).
    cv::Mat frame(std::size_t i, const cv::Matx33d& h, unsigned seed = 0) const;
    // Largest distance between the page corners through `truth` and `estimate`.
    double cornerError(std::size_t i, const cv::Matx33d& truth, const cv::Matx33d& estimate) const;
};

}  // namespace arbook::testing
