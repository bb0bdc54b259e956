#pragma once
// Makes a tracker dataset from page images: features, trackability ratings, the index, both files.

#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "backends/opencv/TargetDataset.h"
#include "backends/opencv/Trackability.h"

namespace arbook {

// One page to put in a dataset.
struct DatasetPage {
    std::string name;   // target name
    double width = 0;   // printed width, metres
    std::string image;  // image path as the ".xml" records it
    cv::Mat pixels;     // the image itself; empty: read from `image`
};

// What building a dataset did.
struct DatasetBuildReport {
    TargetDataset dataset;
    std::vector<int> ratings;                  // per page, 0..100
    std::vector<TrackabilityRating> parts;     // per page, the rating's parts
    std::vector<std::string> warnings;         // per page rated below the threshold or repeating itself
};

// Longer side, in pixels, that a page image is scaled to before its features are taken.
inline constexpr int kTargetImageSide = 512;
// Features kept per page.
inline constexpr int kTargetFeatures = 500;

// Builds the dataset of `pages`; writes it to `base`.xml / `base`.dat unless `base` is empty.
// `progress(done, total)` is called after each page. Throws DatasetError for an image that cannot be
// read and std::invalid_argument for a bad name or width.
DatasetBuildReport buildDataset(const std::vector<DatasetPage>& pages, const std::string& base,
                                const std::function<void(std::size_t, std::size_t)>& progress = {},
                                int warnBelow = kTrackabilityWarning);

// A page image scaled so that its longer side is kTargetImageSide, in grey.
cv::Mat normalisePageImage(const cv::Mat& image);

}  // namespace arbook
