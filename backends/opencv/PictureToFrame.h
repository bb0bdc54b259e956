#pragma once
// Hands an OpenCV picture to the camera feed: the feed's frames are RGBA, each new one with the next
// serial, so the renderer uploads it once.

#include <opencv2/core.hpp>

#include "platform/media/PixelFrame.h"

namespace arbook {

// Replaces `frame` with `picture` (8-bit grey or BGR) as RGBA and moves its serial on.
void storePicture(const cv::Mat& picture, PixelFrame& frame);

}  // namespace arbook
