#pragma once
// Pictures, videos and folders made in code for the camera input tests.

#include <filesystem>
#include <functional>
#include <opencv2/core.hpp>
#include <string>

namespace arbook::testing {

// A fresh, empty folder for one test, removed with everything in it when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& child) const { return path_ / child; }

private:
    std::filesystem::path path_;
};

// A printed-page-like picture (BGR, w x h) from `seed`: shapes, ruled boxes and lines of text.
cv::Mat makeTexturedPage(int w, int h, unsigned seed);
// Writes a Motion JPEG video of `frames` frames at `fps`, frame i drawn by draw(i). False when no
// writer could be opened.
bool writeVideo(const std::filesystem::path& file, cv::Size size, double fps, int frames, const std::function<cv::Mat(int)>& draw);
// `page` warped onto a plain grey table so that a page `width` metres wide lies square to the camera
// with its centre at `centre` (metres, OpenCV camera axes), seen by a camera of horizontal field of
// view `fovDegrees` giving pictures of `frame` size.
cv::Mat viewOfPage(const cv::Mat& page, double width, cv::Vec3d centre, cv::Size frame, double fovDegrees);

}  // namespace arbook::testing
