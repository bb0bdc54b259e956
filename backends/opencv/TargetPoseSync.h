#pragma once
// Puts the poses the camera tracker found on the image targets' nodes, so that a page's content sits
// on the page as the marker camera sees it.
//
// Convention (docs/camera.md): a marker node's origin is the page centre; its +X points to the page's
// left edge, +Y to the page's top edge and +Z into the page, away from the camera that sees it. That
// is the page frame of OpenCV (x right, y down, z into the page) turned half a turn about z, the same
// turn that takes OpenCV's camera frame (x right, y down, z forward) to ours (Camera.h: +Z forward, +Y
// up, -X right), so a page held square and upright in front of the camera has the camera's own
// rotation. One scene unit on the marker is the page's printed width: content is authored in page
// widths and fits the page at any printed size. Only the nodes' world position and rotation change.

#include <map>
#include <optional>
#include <string>

#include "backends/opencv/CameraIntrinsics.h"
#include "backends/opencv/PagePose.h"
#include "platform/Math.h"

namespace arbook {

class App;
class Camera;
class CameraTracker;

// A pose relative to one of our cameras, in its axes.
struct CameraRelativePose {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentityRotation;
};

// The marker node's pose relative to the camera for a page seen at `pose`, printed `width` metres wide
// (positions in page widths).
CameraRelativePose pageInCameraSpace(const PagePose& pose, double width);

// The camera that draws page content: the first camera in draw order (Cameras) that draws render
// layer 0. Nullptr when none is on.
Camera* findMarkerCamera(App& app);

// The vertical field of view, degrees, of a camera of `intrinsics` giving pictures `frameHeight` high.
double verticalFieldOfView(const CameraIntrinsics& intrinsics, int frameHeight);

class TargetPoseSync {
public:
    // Records the printed width (metres) of the target `name` unless it has one (the first dataset of a
    // name wins, as in the tracker); targets without a width are not placed.
    void setTargetWidth(const std::string& name, double width);
    // The field of view (vertical, degrees) that the marker camera is given from now on.
    void setFieldOfView(double verticalDegrees) { fieldOfView_ = verticalDegrees; }
    std::optional<double> fieldOfView() const { return fieldOfView_; }

    // Places the node of every attached image target whose target has a pose in `tracker`'s newest
    // results, relative to the marker camera, and gives that camera the field of view. Targets without
    // a pose stay where they are. Returns how many nodes were placed (0 when no marker camera is on).
    int apply(App& app, const CameraTracker& tracker) const;

private:
    std::map<std::string, double, std::less<>> widths_;
    std::optional<double> fieldOfView_;
};

}  // namespace arbook
