// ORB features of a generated picture are matched against a rotated, scaled copy; the homography
// found must be the one applied. Optical flow must find a known shift; PNG must round-trip.
#include "check.h"
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>
#include <vector>

namespace {
cv::Mat texturedPicture() {
    cv::Mat img(480, 640, CV_8UC1, cv::Scalar(128));
    cv::RNG rng(12345);
    for (int i = 0; i < 300; ++i) {
        // One draw per statement: the order of evaluation of function arguments differs between
        // compilers, and the picture must be the same everywhere.
        const int x = rng.uniform(0, 640);
        const int y = rng.uniform(0, 480);
        const int r = rng.uniform(4, 30);
        const int shade = rng.uniform(0, 256);
        const cv::Point p(x, y);
        const cv::Scalar colour(shade);
        if (i % 3 == 0) cv::circle(img, p, r, colour, cv::FILLED);
        else if (i % 3 == 1) cv::rectangle(img, p, p + cv::Point(r, r / 2 + 3), colour, cv::FILLED);
        else cv::line(img, p, p + cv::Point(r * 2, -r), colour, 2);
    }
    cv::GaussianBlur(img, img, cv::Size(3, 3), 0);
    return img;
}
}  // namespace

int main() {
    const cv::Mat page = texturedPicture();

    // A rotation by 12 degrees and a scale of 0.8 about the centre, shifted by (15, -10).
    cv::Mat affine = cv::getRotationMatrix2D(cv::Point2f(320, 240), 12.0, 0.8);
    affine.at<double>(0, 2) += 15;
    affine.at<double>(1, 2) -= 10;
    cv::Mat truth = cv::Mat::eye(3, 3, CV_64F);
    affine.copyTo(truth(cv::Rect(0, 0, 3, 2)));
    cv::Mat view;
    cv::warpPerspective(page, view, truth, page.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(128));

    auto orb = cv::ORB::create(1000);
    std::vector<cv::KeyPoint> kpPage, kpView;
    cv::Mat descPage, descView;
    orb->detectAndCompute(page, cv::noArray(), kpPage, descPage);
    orb->detectAndCompute(view, cv::noArray(), kpView, descView);
    CHECK(kpPage.size() > 300 && kpView.size() > 300, "ORB found %zu and %zu key points", kpPage.size(),
          kpView.size());

    // Binary descriptors through FLANN's LSH index (the flann module) with a ratio test.
    cv::FlannBasedMatcher matcher(cv::makePtr<cv::flann::LshIndexParams>(12, 20, 2));
    std::vector<std::vector<cv::DMatch>> knn;
    matcher.knnMatch(descPage, descView, knn, 2);
    std::vector<cv::Point2f> from, to;
    for (const auto& m : knn)
        if (m.size() == 2 && m[0].distance < 0.75f * m[1].distance) {
            from.push_back(kpPage[m[0].queryIdx].pt);
            to.push_back(kpView[m[0].trainIdx].pt);
        }
    CHECK(from.size() > 50, "only %zu good matches", from.size());
    std::vector<unsigned char> inliers;
    const cv::Mat found = cv::findHomography(from, to, cv::RANSAC, 3.0, inliers);
    CHECK(!found.empty(), "no homography");
    const std::vector<cv::Point2f> corners{{0, 0}, {639, 0}, {639, 479}, {0, 479}};
    std::vector<cv::Point2f> expected, got;
    cv::perspectiveTransform(corners, expected, truth);
    cv::perspectiveTransform(corners, got, found);
    double worst = 0;
    for (size_t i = 0; i < corners.size(); ++i) worst = std::max(worst, cv::norm(expected[i] - got[i]));
    // ORB's key points on coarse pyramid levels are a few pixels coarse, and the page's corners are
    // extrapolated from them: native builds land within 4 px here. A wrong homography is off by
    // tens of pixels at least.
    int kept = 0;
    for (const unsigned char v : inliers) kept += v;
    CHECK(kept * 10 > static_cast<int>(from.size()) * 6, "only %d of %zu matches fit the homography", kept,
          from.size());
    CHECK(worst < 6.0, "homography corners off by %.2f px", worst);

    // Pose from the page's corners (calib3d): the camera must sit in front of the page.
    const cv::Matx33d camera(600, 0, 320, 0, 600, 240, 0, 0, 1);
    const std::vector<cv::Point3f> object{{0, 0, 0}, {0.2f, 0, 0}, {0.2f, 0.15f, 0}, {0, 0.15f, 0}};
    cv::Mat rvec, tvec;
    CHECK(cv::solvePnP(object, got, camera, cv::noArray(), rvec, tvec), "solvePnP failed");
    CHECK(tvec.at<double>(2) > 0, "page behind the camera (z = %f)", tvec.at<double>(2));

    // Pyramidal Lucas-Kanade (the video module) on a shift of (3, 2) pixels.
    const cv::Mat shifted = [&] {
        cv::Mat m = (cv::Mat_<double>(2, 3) << 1, 0, 3, 0, 1, 2), out;
        cv::warpAffine(page, out, m, page.size());
        return out;
    }();
    std::vector<cv::Point2f> points, tracked;
    cv::goodFeaturesToTrack(page(cv::Rect(100, 100, 440, 280)), points, 100, 0.01, 8);
    CHECK(points.size() > 30, "only %zu corners to track", points.size());
    for (auto& p : points) p += cv::Point2f(100, 100);
    std::vector<unsigned char> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(page, shifted, points, tracked, status, error);
    int good = 0;
    for (size_t i = 0; i < points.size(); ++i)
        if (status[i] && cv::norm(tracked[i] - points[i] - cv::Point2f(3, 2)) < 0.2) ++good;
    CHECK(good > static_cast<int>(points.size()) * 8 / 10, "%d of %zu points tracked", good, points.size());

    // PNG through imgcodecs (built on the libpng of the prefix).
    std::vector<unsigned char> png;
    CHECK(cv::imencode(".png", page, png), "imencode failed");
    const cv::Mat decoded = cv::imdecode(png, cv::IMREAD_GRAYSCALE);
    CHECK(!decoded.empty() && cv::norm(decoded, page, cv::NORM_INF) == 0, "PNG round trip differs");

    // Errors arrive as cv::Exception, which the caller can catch.
    bool caught = false;
    try {
        cv::Mat a(2, 2, CV_32F), b(3, 3, CV_32F), c = a + b;
    } catch (const cv::Exception&) {
        caught = true;
    }
    CHECK(caught, "no cv::Exception for mismatched sizes");

    std::printf("ok opencv %s: %zu/%zu key points, %d of %zu matches fit, corners within %.2f px, %d/%zu flow points\n",
                CV_VERSION, kpPage.size(), kpView.size(), kept, from.size(), worst, good, points.size());
}
