#pragma once
// Page images and camera frames made in code for the tracker tests.

#include <opencv2/core.hpp>

namespace arbook::testing {

// A textbook-like page (grey, w x h): random filled shapes and lines of text-like strokes from `seed`.
cv::Mat makePage(int w, int h, unsigned seed);
// A flat, almost featureless page (a pale gradient): what a poor page to track looks like.
cv::Mat makeBlankPage(int w, int h);
// A camera frame (grey, size `frame`) of a plain table with `page` warped onto it by `homography`
// (page pixels to frame pixels), with a little noise from `seed`.
cv::Mat renderFrame(const cv::Mat& page, const cv::Matx33d& homography, cv::Size frame, unsigned seed);
// The homography that puts `page` of size `pageSize` at `centre`, `scale` frame pixels per page pixel,
// turned by `degrees` in the image plane and tilted by `tiltDegrees` about its horizontal axis.
cv::Matx33d placePage(cv::Size pageSize, cv::Point2d centre, double scale, double degrees, double tiltDegrees);

}  // namespace arbook::testing
