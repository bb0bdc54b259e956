#include "backends/opencv/PictureToFrame.h"

#include <opencv2/imgproc.hpp>

namespace arbook {

void convertPicture(const cv::Mat& picture, PixelOrder order, std::vector<std::uint8_t>& bytes) {
    bytes.resize(picture.total() * 4);
    // Converted straight into the vector: cvtColor writes into a destination of the right size and type.
    cv::Mat out(picture.rows, picture.cols, CV_8UC4, bytes.data());
    const bool grey = picture.channels() == 1;
    const int code = order == PixelOrder::OpaqueBgra ? (grey ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA)
                                                     : (grey ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    cv::cvtColor(picture, out, code);
}

void storePicture(const cv::Mat& picture, PixelFrame& frame, PixelOrder order) {
    convertPicture(picture, order, frame.rgba);
    frame.width = picture.cols;
    frame.height = picture.rows;
    frame.order = order;
    ++frame.serial;
}

}  // namespace arbook
