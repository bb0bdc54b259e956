/*
 * Computes pinhole intrinsics from a view angle and checks focal lengths.
 */
#include "backends/opencv/CameraIntrinsics.h"

#include <cmath>

namespace arbook {

CameraIntrinsics CameraIntrinsics::fromFieldOfView(cv::Size frame, double horizontalDegrees) {
    // The negated test also catches NaN.
    if (!(horizontalDegrees >= 1 && horizontalDegrees <= 179)) horizontalDegrees = 60;
    CameraIntrinsics k;
    // Degrees times pi/360 is the half angle in radians: 640 pixels at 60 degrees give 320 /
    // tan(30°), about 554.
    k.fx = k.fy = frame.width / 2.0 / std::tan(horizontalDegrees * CV_PI / 360.0);
    k.cx = frame.width / 2.0;
    k.cy = frame.height / 2.0;
    return k;
}

bool CameraIntrinsics::valid() const { return std::isfinite(fx) && std::isfinite(fy) && fx > 0 && fy > 0; }

}  // namespace arbook
