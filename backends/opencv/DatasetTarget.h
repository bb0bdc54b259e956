#pragma once
// One printed page of a tracker dataset and what recognising it needs.

#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace arbook {

struct DatasetTarget {
    std::string name;       // the image target's name in scenes
    double width = 0;       // physical width of the printed page, metres
    std::string image;      // the page image the features came from, relative to the dataset folder
    cv::Size imageSize;     // size (pixels) of the page image as the features were taken from it
    int rating = 0;         // trackability, 0..100
    std::vector<cv::KeyPoint> keypoints;  // in page image pixels
    cv::Mat descriptors;                  // CV_8U, one binary descriptor row per keypoint
    cv::Mat picture;  // CV_8U grey page at reduced size, for aligning the page with a frame (empty: none)
};

}  // namespace arbook
