#pragma once
// Hands an OpenCV picture to the camera feed: the feed's frames are RGBA (or opaque BGRA when the
// renderer asked for that order), each new one with the next serial, so the renderer uploads it once.

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/media/PixelFrame.h"

namespace arbook {

// Writes `picture` (8-bit grey or BGR) into `bytes` in `order`, four bytes a pixel, reusing the
// vector's storage when it has room.
void convertPicture(const cv::Mat& picture, PixelOrder order, std::vector<std::uint8_t>& bytes);

// Replaces `frame` with `picture` (8-bit grey or BGR) in `order` and moves its serial on.
void storePicture(const cv::Mat& picture, PixelFrame& frame, PixelOrder order = PixelOrder::Rgba);

}  // namespace arbook
