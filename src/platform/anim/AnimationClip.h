#pragma once
// A keyframe animation clip (docs/animation-format.md): curves for the local position, rotation
// (Euler degrees), scale and active flag of the animated node or of a node below it, and events at
// times that call an operation by name on the components of the animated node.
//
// Clip time: the playhead of a clip state is not wrapped. A looping clip is sampled at the playhead
// modulo its length, a clip that plays once at the playhead clamped to [0, length]; events of a
// looping clip recur every cycle.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/FieldTraits.h"
#include "platform/Math.h"
#include "platform/Value.h"

namespace arbook {

class Node;

enum class ClipWrap { Once, Loop };
enum class CurveProperty { Position, Rotation, Scale, Active };

struct ClipKey {
    double time = 0;
    Vec3 value{0, 0, 0};  // Active curves: x is 1 (shown) or 0 (hidden)
};

struct ClipCurve {
    std::string path;  // below the animated node, "Arm/Hand"; empty for the node itself
    CurveProperty property = CurveProperty::Position;
    std::vector<ClipKey> keys;  // ascending times, at least one
    // Linear interpolation between keys (a step for Active), the first and last value held outside.
    Vec3 evaluate(double localTime) const;
};

struct ClipEvent {
    double time = 0;
    std::string function;  // operation name on the animated node's components
    Value arg;             // std::monostate when the event carries no argument
};

// One event falling due while a playhead moves: its playhead time and its index in `events`.
struct ClipEventHit {
    double time;
    std::size_t index;
};

class AnimationClip {
public:
    std::string name;
    double length = 1;  // seconds, > 0
    ClipWrap wrap = ClipWrap::Once;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // ascending times
    // A clip taken from a model file's own animation ("models/figure.gltf#Wave"): it has no curves;
    // sampling poses every MeshFilter at or below the animated node that shows `modelFile` with the
    // file's animation `modelAnimation` at the clip's time. Both empty for a clip file's clip.
    std::string modelFile;
    std::string modelAnimation;

    // Reads a clip from its JSON form; `fallbackName` names a clip without "name". Throws
    // animjson::FormatError naming the place of the first problem.
    static std::shared_ptr<AnimationClip> fromJson(const Json& j, const std::string& fallbackName);
    // Reads a clip file; throws animjson::FormatError.
    static std::shared_ptr<AnimationClip> fromFile(const std::filesystem::path& file);

    // The time within the clip at which a playhead samples.
    double localTime(double playhead) const;
    // Writes every curve's value at `playhead` to its node below `root`. Paths that name no node are
    // added to `missing` (when given) and skipped.
    void sample(Node& root, double playhead, std::vector<std::string>* missing = nullptr) const;
    // The events due while a playhead moves from `from` to `to`, in the order they are passed: the
    // moment `from` itself is excluded (it was reached, and its events fired, by the previous move)
    // unless `includeFrom`; `to` is included. Backward moves list them in descending time. At most
    // kMaxCyclesPerMove cycles of a looping clip are listed (the last ones), so a huge step cannot
    // flood the frame.
    std::vector<ClipEventHit> eventsBetween(double from, double to, bool includeFrom) const;

    static constexpr int kMaxCyclesPerMove = 100;
};

}  // namespace arbook
