/*
 * Draws grey test pages from code and shows them as a camera would see them. A page comes from
 * makePage or makeBlankPage, placePage gives the homography that sets it in the frame, and
 * renderFrame warps the page through that matrix and adds noise. The random parts come from a
 * generator seeded by the caller, so equal arguments repeat the same image.
 */
#include "tracker/TestPages.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace arbook::testing {

cv::Mat makePage(int w, int h, unsigned seed) {
    cv::RNG rng(seed);
    cv::Mat page(h, w, CV_8U, cv::Scalar(235));
    for (int i = 0; i < 60; ++i) {
        const cv::Point c(rng.uniform(0, w), rng.uniform(0, h));
        // The upper bound is exclusive: a page 420 wide gets sizes from 12 to 44.
        const int r = rng.uniform(w / 40 + 2, w / 10 + 3);
        const cv::Scalar shade(rng.uniform(0, 200));
        switch (rng.uniform(0, 3)) {
            case 0: cv::circle(page, c, r, shade, cv::FILLED, cv::LINE_AA); break;
            case 1: cv::rectangle(page, c, c + cv::Point(r, r * 2 / 3), shade, cv::FILLED); break;
            default: {
                std::vector<cv::Point> tri{c, c + cv::Point(r, rng.uniform(-r, r)), c + cv::Point(rng.uniform(-r, r), r)};
                cv::fillConvexPoly(page, tri, shade, cv::LINE_AA);
            }
        }
    }
    // Lines of "words": short runs of strokes like printed text.
    for (int y = h / 20; y < h; y += std::max(1, h / 14)) {
        int x = w / 20;
        while (x < w - w / 20) {
            const int word = rng.uniform(w / 30, w / 8);
            for (int k = 0; k < word; k += 4) {
                const cv::Point a(x + k, y), b(x + k + rng.uniform(-2, 3), y - rng.uniform(3, h / 50 + 5));
                cv::line(page, a, b, cv::Scalar(rng.uniform(0, 60)), 1, cv::LINE_AA);
            }
            // The gap of at least 4 moves x on even when word is 0, which pages narrower than 30
            // pixels allow, so the loop ends.
            x += word + rng.uniform(4, 12);
        }
    }
    return page;
}

cv::Mat makeBlankPage(int w, int h) {
    cv::Mat page(h, w, CV_8U);
    for (int y = 0; y < h; ++y) page.row(y).setTo(cv::Scalar(200 + 30 * y / h));
    return page;
}

cv::Mat renderFrame(const cv::Mat& page, const cv::Matx33d& homography, cv::Size frame, unsigned seed) {
    cv::Mat out(frame, CV_8U, cv::Scalar(90));
    // BORDER_TRANSPARENT leaves pixels outside the page untouched, so the table shade of 90 must
    // already be in out.
    cv::warpPerspective(page, out, cv::Mat(homography), frame, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    cv::Mat noise(frame, CV_16S);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, 2);
    cv::Mat wide;
    // Signed 16 bits hold negative noise and sums past 255; the conversion back clamps to 0..255
    // instead of wrapping.
    out.convertTo(wide, CV_16S);
    wide += noise;
    wide.convertTo(out, CV_8U);
    return out;
}

cv::Matx33d placePage(cv::Size pageSize, cv::Point2d centre, double scale, double degrees, double tiltDegrees) {
    const double a = degrees * CV_PI / 180, t = tiltDegrees * CV_PI / 180;
    const cv::Matx33d toCentre(1, 0, -pageSize.width / 2.0, 0, 1, -pageSize.height / 2.0, 0, 0, 1);
    // Tilt: a plane turned about its x axis seen by a pinhole camera of focal length f.
    const double f = 1000;
    // The bottom row makes the divisor 1 + y * sin(t) / f. At 30 degrees a point at y = 100 is
    // divided by 1.05 and lands near y = 82.5.
    const cv::Matx33d tilt(1, 0, 0, 0, std::cos(t), 0, 0, std::sin(t) / f, 1);
    const cv::Matx33d turn(scale * std::cos(a), -scale * std::sin(a), 0, scale * std::sin(a), scale * std::cos(a), 0, 0, 0, 1);
    const cv::Matx33d toFrame(1, 0, centre.x, 0, 1, centre.y, 0, 0, 1);
    // Applied from right to left: the page's middle goes to the origin, where turn and tilt leave
    // it, and then to `centre`.
    return toFrame * tilt * turn * toCentre;
}

}  // namespace arbook::testing
