#pragma once
// The features both the dataset builder and the camera tracker use: ORB keypoints with binary
// descriptors, spread over the image so that a page is found from any part of it.

#include <opencv2/core.hpp>
#include <vector>

namespace arbook {

// Bytes of one descriptor row.
inline constexpr int kDescriptorBytes = 32;

struct Features {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;  // CV_8U, kDescriptorBytes columns, one row per keypoint
};

// How features are taken. The defaults are what the dataset builder uses for page images.
struct FeatureOptions {
    int levels = 8;           // ORB pyramid levels (scale 1.2 apart)
    int overDetect = 3;       // candidates detected per feature kept, before the grid picks
    const cv::Mat* mask = nullptr;  // optional 8-bit mask of the image: features only where non-zero
    // Keep a share of the features on every pyramid level (ORB's own split: fewer on coarser levels,
    // in proportion to their size) instead of the strongest overall, which come mostly from the finest
    // level. A page image needs features at every size the page may be seen at.
    bool everyLevel = false;
    // How many times its even share of the features one cell of the grid may keep. Low spreads the
    // features over the image; a page that is small in the image covers a few cells only, and needs
    // more of their features than an even share to be recognised.
    int cellShare = 2;
};

// At most `maxFeatures` ORB features of an 8-bit grey image, strongest per grid cell first so that
// texture-rich corners cannot take them all.
Features extractFeatures(const cv::Mat& gray, int maxFeatures, const FeatureOptions& options = {});

// `image` (grey, BGR or BGRA) as an 8-bit grey image.
cv::Mat toGray(const cv::Mat& image);

}  // namespace arbook
