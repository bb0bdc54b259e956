#include "backends/opencv/PictureToFrame.h"

#include <opencv2/imgproc.hpp>

namespace arbook {

void storePicture(const cv::Mat& picture, PixelFrame& frame) {
    cv::Mat rgba;
    cv::cvtColor(picture, rgba, picture.channels() == 1 ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    frame.width = rgba.cols;
    frame.height = rgba.rows;
    frame.rgba.assign(rgba.datastart, rgba.dataend);
    ++frame.serial;
}

}  // namespace arbook
