// Scenario expectations on where 3D nodes appear on the screen.

#include <cmath>
#include <sstream>

#include "platform/Node.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/Screen.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

// The camera that shows `node`: the top-most camera that is on and draws its layer.
const Camera* cameraShowing(ScenarioRunner& runner, const Node& node) {
    // Walked from the back, because the camera drawn last lies on top.
    const auto cameras = Cameras::of(runner.app()).inDrawOrder();
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if ((*it)->drawsLayer(node.layer())) return *it;
    }
    return nullptr;
}

std::string pointText(float x, float y) {
    std::ostringstream out;
    // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
    out << "(" << std::round(x * 10) / 10 << ", " << std::round(y * 10) / 10 << ")";
    return out.str();
}

}  // namespace

// Projects the node's origin through the camera that shows it and compares the result with X and
// Y. The node need not be active or inside the screen.
ARBOOK_SCENARIO_COMMAND(expectScreen, "expect screen", "expect screen NODE X Y [~TOLERANCE] (pixels from the bottom left)",
                        3, 4) {
    Node& node = runner.node(args[0]);
    const float x = static_cast<float>(numberArg(args[1], "X"));
    const float y = static_cast<float>(numberArg(args[2], "Y"));
    float tolerance = 2;
    if (args.size() == 4) {
        if (args[3].empty() || args[3][0] != '~') throw ScenarioError("unexpected \"" + args[3] + "\" (~TOLERANCE)");
        tolerance = static_cast<float>(numberArg(args[3].substr(1), "tolerance"));
    }
    const Camera* camera = cameraShowing(runner, node);
    if (!camera) throw ScenarioFailure("no camera that is on draws layer " + std::to_string(node.layer()));
    const Vec3 p = camera->worldToScreenPoint(node.position());
    // Written as a negation so that a NaN depth fails here too; the comparisons below would let
    // NaN through.
    if (!(p.z > 0)) throw ScenarioFailure("behind camera \"" + camera->node().path() + "\"");
    // Each axis is checked on its own and the limit itself passes: with X 100 and the default
    // tolerance of 2, 98 to 102 holds.
    if (std::abs(p.x - x) > tolerance || std::abs(p.y - y) > tolerance)
        throw ScenarioFailure(pointText(p.x, p.y) + " through camera \"" + camera->node().path() + "\"");
}

// Works out the state and a text for it first, and compares with the wanted answer only at the
// end. So "no" also holds for an inactive node or one that no camera draws.
ARBOOK_SCENARIO_COMMAND(expectOnscreen, "expect onscreen", "expect onscreen NODE yes|no", 2, 2) {
    Node& node = runner.node(args[0]);
    const bool want = yesNoArg(args[1]);
    // On screen: active, and its origin in front of a camera that draws its layer, inside the screen.
    std::string found = "off screen";
    bool on = false;
    if (!node.activeInHierarchy()) {
        found = "inactive";
    } else if (const Camera* camera = cameraShowing(runner, node); !camera) {
        found = "no camera that is on draws layer " + std::to_string(node.layer());
    } else {
        const Vec3 p = camera->worldToScreenPoint(node.position());
        const Screen& screen = Screen::of(runner.app());
        // Points exactly on the screen's edges count as inside. The depth must exceed the near
        // plane, so a point between the camera and that plane is off screen, and the message gives
        // its coordinates.
        on = p.z > camera->nearClipPlane && p.x >= 0 && p.x <= static_cast<float>(screen.width()) && p.y >= 0 &&
             p.y <= static_cast<float>(screen.height());
        found = on ? "on screen at " + pointText(p.x, p.y) : p.z > 0 ? "off screen at " + pointText(p.x, p.y) : "behind the camera";
    }
    if (on != want) throw ScenarioFailure(found);
}

}  // namespace arbook
