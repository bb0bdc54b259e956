#include "backends/opencv/PictureToFrame.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "platform/tracker/TargetPose.h"

namespace arbook {

namespace {

// `picture` (grey or BGR) as four bytes a pixel in `order`, into `out` (used as it is when it has
// the picture's size and four 8-bit channels).
void convertPictureInto(const cv::Mat& picture, PixelOrder order, cv::Mat& out) {
    const bool grey = picture.channels() == 1;
    const int code = order == PixelOrder::OpaqueBgra ? (grey ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA)
                                                     : (grey ? cv::COLOR_GRAY2RGBA : cv::COLOR_BGR2RGBA);
    cv::cvtColor(picture, out, code);
}

}  // namespace

void convertPicture(const cv::Mat& picture, PixelOrder order, std::vector<std::uint8_t>& bytes) {
    bytes.resize(picture.total() * 4);
    // Converted straight into the vector: cvtColor writes into a destination of the right size and type.
    cv::Mat out(picture.rows, picture.cols, CV_8UC4, bytes.data());
    convertPictureInto(picture, order, out);
}

void convertPicture(const cv::Mat& picture, const PicturePreference& preference, std::vector<std::uint8_t>& bytes,
                    int& width, int& height) {
    const bool scaled = preference.width > 0 && preference.height > 0 &&
                        (preference.width != picture.cols || preference.height != picture.rows);
    if (!scaled) {
        convertPicture(picture, preference.order, bytes);
        width = picture.cols;
        height = picture.rows;
        return;
    }
    // The texels covering the shown part, whole ones: where the part's edge falls inside a texel,
    // that texel is kept, so the centre stays exactly where it is and the edges move out by at most
    // half a texel.
    const Vec4 crop = coverCrop(picture.cols, picture.rows, preference.width, preference.height);
    const auto low = [](float edge, int size) { return std::clamp(static_cast<int>(std::floor(edge * size + 1e-3f)), 0, size - 1); };
    const auto high = [](float edge, int size, int from) {
        return std::clamp(static_cast<int>(std::ceil(edge * size - 1e-3f)), from + 1, size);
    };
    const int x0 = low(crop.x, picture.cols), x1 = high(crop.z, picture.cols, x0);
    const int y0 = low(crop.y, picture.rows), y1 = high(crop.w, picture.rows, y0);
    cv::Mat part;
    convertPictureInto(picture(cv::Rect(x0, y0, x1 - x0, y1 - y0)), preference.order, part);
    bytes.resize(static_cast<std::size_t>(preference.width) * static_cast<std::size_t>(preference.height) * 4);
    cv::Mat out(preference.height, preference.width, CV_8UC4, bytes.data());
    cv::resize(part, out, out.size(), 0, 0, cv::INTER_LINEAR);
    width = preference.width;
    height = preference.height;
}

void storePicture(const cv::Mat& picture, PixelFrame& frame, PixelOrder order) {
    convertPicture(picture, order, frame.rgba);
    frame.width = picture.cols;
    frame.height = picture.rows;
    frame.order = order;
    ++frame.serial;
}

}  // namespace arbook
