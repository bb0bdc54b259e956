/*
 * Makes the camera tests' input in code, so that they know exactly what each picture holds. Seeded
 * drawing gives repeatable pages, a pinhole projection places a page in a camera picture, and such
 * pictures become the frames of a video. The files go into a folder that lives as long as its
 * object.
 */
#include "camera/CameraTestFiles.h"

#include <cmath>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <system_error>
#include <unistd.h>

namespace arbook::testing {

ScratchFolder::ScratchFolder(const std::string& name) {
    // The process id keeps test programs running at the same time apart; within one process, each
    // live folder needs its own name.
    path_ = std::filesystem::temp_directory_path() / ("arbook-camera-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    // With an error code the removal reports failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

cv::Mat makeTexturedPage(int w, int h, unsigned seed) {
    cv::RNG rng(seed);
    cv::Mat page(h, w, CV_8UC3, cv::Scalar(240, 240, 240));
    for (int i = 0; i < 40; ++i) {
        const cv::Point c(rng.uniform(0, w), rng.uniform(0, h));
        // The upper bound is exclusive: a page 300 wide gets sizes from 10 to 36.
        const int r = rng.uniform(w / 40 + 3, w / 9 + 4);
        const cv::Scalar colour(rng.uniform(0, 200), rng.uniform(0, 200), rng.uniform(0, 200));
        if (i % 2) cv::circle(page, c, r, colour, cv::FILLED, cv::LINE_AA);
        else cv::rectangle(page, c, c + cv::Point(r, r * 2 / 3), colour, cv::FILLED);
    }
    // Needs h of at least 12, or the step is zero.
    for (int y = h / 12; y < h; y += h / 12) {
        std::string words;
        for (int k = 0; k < 14; ++k) words += static_cast<char>('a' + rng.uniform(0, 26));
        cv::putText(page, words, cv::Point(w / 20, y), cv::FONT_HERSHEY_SIMPLEX, w / 500.0, cv::Scalar(20, 20, 20), 1, cv::LINE_AA);
    }
    return page;
}

bool writeVideo(const std::filesystem::path& file, cv::Size size, double fps, int frames, const std::function<cv::Mat(int)>& draw) {
    cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps, size);
    if (!writer.isOpened()) return false;
    for (int i = 0; i < frames; ++i) writer.write(draw(i));
    return true;
}

cv::Mat viewOfPage(const cv::Mat& page, double width, cv::Vec3d centre, cv::Size frame, double fovDegrees) {
    // Degrees times pi / 360 is half the angle in radians: 640 px at 60 degrees gives about 554.3.
    const double f = frame.width / 2.0 / std::tan(fovDegrees * CV_PI / 360);
    const double height = width * page.rows / page.cols;
    std::vector<cv::Point2f> to;
    // The corners run clockwise from the top left, the order `from` must share.
    for (const cv::Point2d c : {cv::Point2d(-1, -1), cv::Point2d(1, -1), cv::Point2d(1, 1), cv::Point2d(-1, 1)}) {
        const double x = centre[0] + c.x * width / 2, y = centre[1] + c.y * height / 2;
        to.emplace_back(static_cast<float>(frame.width / 2.0 + f * x / centre[2]), static_cast<float>(frame.height / 2.0 + f * y / centre[2]));
    }
    const std::vector<cv::Point2f> from{{0, 0}, {static_cast<float>(page.cols), 0}, {static_cast<float>(page.cols), static_cast<float>(page.rows)},
                                        {0, static_cast<float>(page.rows)}};
    cv::Mat out(frame, CV_8UC3, cv::Scalar(90, 100, 110));
    // The transparent border keeps the grey table wherever the page does not reach.
    cv::warpPerspective(page, out, cv::getPerspectiveTransform(from, to), frame, cv::INTER_AREA, cv::BORDER_TRANSPARENT);
    return out;
}

}  // namespace arbook::testing
