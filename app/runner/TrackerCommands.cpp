// Scenario commands for the scripted AR tracker.

#include <cmath>

#include "backends/opencv/PagePictureFeed.h"
#include "backends/sim/tracker/ScriptedTracker.h"
#include "platform/physics/Camera.h"
#include "platform/Screen.h"
#include "platform/tracker/ImageTarget.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

TrackerStatus statusArg(const std::string& text) {
    static const char* const names[] = {"nopose", "limited", "detected", "tracked", "extended"};
    for (int i = 0; i < 5; ++i) {
        if (text == names[i] || text == std::to_string(i)) return static_cast<TrackerStatus>(i);
    }
    throw ScenarioError("STATUS is 0 to 4 or one of nopose, limited, detected, tracked, extended, found \"" + text + "\"");
}

ScriptedTracker& scriptedTracker(ScenarioRunner& runner) {
    auto* tracker = dynamic_cast<ScriptedTracker*>(runner.app().services().find<Tracker>());
    if (!tracker) throw ScenarioError("this run has no scripted tracker");
    return *tracker;
}

float floatArg(const std::string& text, const char* what) { return static_cast<float>(numberArg(text, what)); }

// The AR camera of the image targets called `name`: the one the screen form measures through.
const Camera& arCameraOf(const Tracker& tracker, const std::string& name) {
    for (const ImageTarget* t : tracker.targets()) {
        if (t->targetName == name && t->arCamera) return *t->arCamera;
    }
    throw ScenarioError("no image target \"" + name + "\" with an arCamera in the scene, so \"on-screen\" has no camera to measure by");
}

// The pose that shows a page, held square to `camera` and then turned by `tilt` degrees about the
// camera's X axis (top edge away for a positive tilt), with its centre at screen point (cx, cy) and
// its height `height` pixels when square.
TargetPose onScreenPose(const Camera& camera, const Screen& screen, Vec2 pageSize, float cx, float cy, float height,
                        float tilt) {
    if (!(height > 0)) throw ScenarioError("HEIGHT is the page's height in pixels, above 0");
    if (camera.orthographic) throw ScenarioError("\"on-screen\" needs a perspective AR camera");
    const float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float pageHeight = pageSize.y / pageSize.x;  // in page widths
    // At distance z one unit covers h / (2 z tanHalf) pixels.
    const float z = pageHeight * h / (2 * tanHalf * height);
    TargetPose pose;
    pose.pageSize = pageSize;
    pose.position = {(cx / w * 2 - 1) * z * tanHalf * (w / h), (cy / h * 2 - 1) * z * tanHalf, z};
    pose.rotation = angleAxis(tilt, Vec3(1, 0, 0)) * squareToCamera();
    return pose;
}

}  // namespace

ARBOOK_SCENARIO_COMMAND(target, "target",
                        "target NAME STATUS [at X Y Z [RX RY RZ] | on-screen CX CY HEIGHT [TILT]] "
                        "(STATUS 0-4 or nopose|limited|detected|tracked|extended)",
                        2, 8) {
    const TrackerStatus status = statusArg(args[1]);
    ScriptedTracker& tracker = scriptedTracker(runner);
    // Reported to the targets' listeners, and the nodes placed, in the events phase of the next frame.
    if (args.size() == 2) {
        tracker.setStatus(args[0], status);
        return;
    }
    if (status == TrackerStatus::NoPose) throw ScenarioError("a target with no pose (nopose) takes no position");
    TargetPose pose;
    // The printed page's size from the book's datasets, when they list it (else A4 portrait).
    for (const BookPage& page : bookPages(runner.app())) {
        if (page.name == args[0]) pose.pageSize = page.size;
    }
    if (args[2] == "at") {
        if (args.size() != 6 && args.size() != 9) throw ScenarioError("\"at\" takes X Y Z and, optionally, RX RY RZ");
        pose.position = {floatArg(args[3], "X"), floatArg(args[4], "Y"), floatArg(args[5], "Z")};
        const Vec3 turn = args.size() == 9 ? Vec3(floatArg(args[6], "RX"), floatArg(args[7], "RY"), floatArg(args[8], "RZ"))
                                           : Vec3(0, 0, 0);
        pose.rotation = eulerDegrees(turn) * squareToCamera();
    } else if (args[2] == "on-screen") {
        if (args.size() != 6 && args.size() != 7) throw ScenarioError("\"on-screen\" takes CX CY HEIGHT and, optionally, TILT");
        const float tilt = args.size() == 7 ? floatArg(args[6], "TILT") : 0.0f;
        pose = onScreenPose(arCameraOf(tracker, args[0]), Screen::of(runner.app()), pose.pageSize, floatArg(args[3], "CX"),
                            floatArg(args[4], "CY"), floatArg(args[5], "HEIGHT"), tilt);
    } else {
        throw ScenarioError("expected \"at\" or \"on-screen\" after the status, found \"" + args[2] + "\"");
    }
    tracker.setPose(args[0], status, pose);
}

}  // namespace arbook
