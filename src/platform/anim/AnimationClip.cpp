/*
 * Builds clips from JSON and answers two questions about a playhead: which pose it gives and which
 * events it passes. Loading rejects bad input with FormatError, so the playback methods rely on a
 * length above zero, strictly ascending keys and sorted events without checking again. Sampling
 * first folds or clamps the playhead into the clip through localTime, while eventsBetween works on
 * the unfolded playhead, so a hit in a looping clip can carry a time greater than the length.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/anim/AnimationJson.h"
#include "platform/physics/MeshFilter.h"

namespace arbook {

using animjson::FormatError;

// Finds the two keys around t and blends them. Keys at 0 and 2 with x values 10 and 20 give f =
// 0.25 and x = 12.5 at t = 0.5.
Vec3 ClipCurve::evaluate(double t) const {
    if (keys.empty()) return {0, 0, 0};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // First key after t; keys are few, a linear search is fine.
    std::size_t i = 1;
    while (keys[i].time <= t) ++i;
    // The early returns leave t strictly between the first and last key, so the search stops at
    // the last key at the latest, and b.time is greater than a.time in the division below.
    const ClipKey& a = keys[i - 1];
    const ClipKey& b = keys[i];
    // An Active curve holds the earlier key's value until the next key's time is reached, so the
    // flag never takes a value between 0 and 1.
    if (property == CurveProperty::Active) return a.value;
    const auto f = static_cast<float>((t - a.time) / (b.time - a.time));
    return a.value + (b.value - a.value) * f;
}

namespace {

CurveProperty propertyOf(const std::string& name, const std::string& where) {
    if (name == "position") return CurveProperty::Position;
    if (name == "rotation") return CurveProperty::Rotation;
    if (name == "scale") return CurveProperty::Scale;
    if (name == "active") return CurveProperty::Active;
    throw FormatError(where + ".property: \"" + name + "\" is not one of position, rotation, scale, active");
}

Vec3 keyValue(const Json& v, CurveProperty property, const std::string& where) {
    if (property == CurveProperty::Active) {
        if (!v.is_boolean())
            throw FormatError(where + ".value must be true or false, found " + jsonKindName(v));
        // The flag travels in x so that all properties share one key type; sample turns it back
        // into a bool with x > 0.5.
        return {v.get<bool>() ? 1.0f : 0.0f, 0, 0};
    }
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        throw FormatError(where + ".value must be a list of three numbers [x, y, z], found " + v.dump());
    }
    const Vec3 out(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    // Checked after the conversion, because a number such as 1e300 is finite as a double but does
    // not fit a float.
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z)) {
        throw FormatError(where + ".value must hold finite numbers");
    }
    return out;
}

ClipCurve readCurve(const Json& j, const std::string& where, double length) {
    animjson::expectObject(j, where, {"path", "property", "keys"});
    ClipCurve c;
    c.path = animjson::text(j, "path", where, "");
    c.property = propertyOf(animjson::text(j, "property", where), where);
    if (!j.contains("keys")) throw FormatError(where + ".keys: missing");
    const Json& keys = j["keys"];
    animjson::expectArray(keys, where + ".keys");
    if (keys.empty()) throw FormatError(where + ".keys: a curve needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        animjson::expectObject(keys[i], at, {"time", "value"});
        ClipKey k;
        k.time = animjson::number(keys[i], "time", at);
        // Both ends are allowed, so a key may sit exactly at the clip's length.
        if (k.time < 0 || k.time > length)
            throw FormatError(at + ".time lies outside the clip (0 to length)");
        // The search in evaluate needs ascending times. Equal times are refused as well: 0, 1, 1
        // fails at keys[2].
        if (!c.keys.empty() && k.time <= c.keys.back().time) {
            throw FormatError(at + ".time must be later than the key before it");
        }
        if (!keys[i].contains("value")) throw FormatError(at + ".value: missing");
        k.value = keyValue(keys[i]["value"], c.property, at);
        c.keys.push_back(k);
    }
    return c;
}

ClipEvent readEvent(const Json& j, const std::string& where, double length) {
    animjson::expectObject(j, where, {"time", "function", "arg"});
    ClipEvent e;
    e.time = animjson::number(j, "time", where);
    if (e.time < 0 || e.time > length) throw FormatError(where + ".time lies outside the clip (0 to length)");
    e.function = animjson::text(j, "function", where);
    if (e.function.empty()) throw FormatError(where + ".function must name an operation");
    if (j.contains("arg")) {
        const Json& a = j["arg"];
        // The integer test must come before the general number test, which also accepts integers:
        // 1 stays an int, while 1.0 becomes a float. Without "arg" the value keeps its empty
        // default, which is not the same as passing 0.
        if (a.is_boolean())
            e.arg = a.get<bool>();
        else if (a.is_number_integer())
            e.arg = animjson::integer(j, "arg", where, 0);
        else if (a.is_number())
            e.arg = static_cast<float>(animjson::number(j, "arg", where));
        else if (a.is_string())
            e.arg = a.get<std::string>();
        else
            throw FormatError(where + ".arg must be an int, a float, a string or a bool, found " +
                              jsonKindName(a));
    }
    return e;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, const std::string& fallbackName) {
    animjson::expectObject(j, "", {"name", "length", "wrap", "curves", "events"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = animjson::text(j, "name", "", fallbackName);
    if (clip->name.empty()) throw FormatError("name must not be empty");
    // Read before the curves and events, whose times are checked against it.
    clip->length = animjson::number(j, "length", "");
    if (clip->length <= 0) throw FormatError("length must be greater than 0");
    const std::string wrap = animjson::text(j, "wrap", "", "once");
    if (wrap == "once")
        clip->wrap = ClipWrap::Once;
    else if (wrap == "loop")
        clip->wrap = ClipWrap::Loop;
    else
        throw FormatError("wrap: \"" + wrap + "\" is not once or loop");
    if (j.contains("curves")) {
        animjson::expectArray(j["curves"], "curves");
        for (std::size_t i = 0; i < j["curves"].size(); ++i) {
            clip->curves.push_back(
                readCurve(j["curves"][i], "curves[" + std::to_string(i) + "]", clip->length));
        }
    }
    if (j.contains("events")) {
        animjson::expectArray(j["events"], "events");
        // Unlike keys, events may stand in any order in the file; the sort below puts them in time
        // order.
        for (std::size_t i = 0; i < j["events"].size(); ++i) {
            clip->events.push_back(
                readEvent(j["events"][i], "events[" + std::to_string(i) + "]", clip->length));
        }
        // Events at the same time keep the order of the file.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    return clip;
}

// A clip without "name" takes the file name without its extension, so wave.json yields "wave".
std::shared_ptr<AnimationClip> AnimationClip::fromFile(const std::filesystem::path& file) {
    return fromJson(animjson::readFile(file), file.stem().string());
}

double AnimationClip::localTime(double playhead) const {
    if (wrap == ClipWrap::Once) return std::clamp(playhead, 0.0, length);
    double t = std::fmod(playhead, length);
    // fmod keeps the sign of the playhead. With length 2, a playhead of -0.5 gives -0.5 and is
    // moved to 1.5, so backward play continues from the end of the cycle.
    if (t < 0) t += length;
    return t;
}

void AnimationClip::sample(Node& root, double playhead, std::vector<std::string>* missing) const {
    const double t = localTime(playhead);
    if (!modelAnimation.empty()) {
        for (MeshFilter* filter : root.getComponentsInChildren<MeshFilter>(true)) {
            // Filters showing another model are left alone, so one subtree can mix models.
            if (filter->mesh.path != modelFile) continue;
            filter->modelAnimation = modelAnimation;
            filter->modelAnimationTime = t;
        }
    }
    // Curves are applied in list order, so when two of them drive the same property of one node,
    // the later one wins.
    for (const ClipCurve& c : curves) {
        Node* n = c.path.empty() ? &root : root.findChild(c.path);
        if (!n) {
            // Added once per curve, so a path used by three curves appears three times.
            if (missing) missing->push_back(c.path);
            continue;
        }
        const Vec3 v = c.evaluate(t);
        switch (c.property) {
            case CurveProperty::Position:
                n->setLocalPosition(v);
                break;
            case CurveProperty::Rotation:
                n->setLocalEulerAngles(v);
                break;
            case CurveProperty::Scale:
                n->setLocalScale(v);
                break;
            case CurveProperty::Active:
                // Only on a change: setting the flag runs activation hooks.
                if (n->activeSelf() != (v.x > 0.5f)) n->setActive(v.x > 0.5f);
                break;
        }
    }
}

std::vector<ClipEventHit> AnimationClip::eventsBetween(double from, double to, bool includeFrom) const {
    std::vector<ClipEventHit> hits;
    if (events.empty() || from == to) return hits;
    const bool forward = to > from;
    // The start is open and the end closed, so consecutive moves share no event: with moves 0 to 1
    // and 1 to 2, an event at 1 belongs to the first. includeFrom closes the start too.
    auto due = [&](double t) {
        if (forward) return (includeFrom ? t >= from : t > from) && t <= to;
        return (includeFrom ? t <= from : t < from) && t >= to;
    };
    if (wrap == ClipWrap::Once) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (due(events[i].time)) hits.push_back({events[i].time, i});
        }
    } else {
        const double lo = std::min(from, to);
        const double hi = std::max(from, to);
        // The range is one cycle wider on each side, and due() drops the excess. The lower margin
        // matters for an event at exactly the length, which falls on the start of the next cycle.
        // With length 2 and a move from 1.5 to 4.5, k runs from -1 to 3, and an event at 0.5 is
        // kept at 2.5 and 4.5.
        double kLo = std::floor(lo / length) - 1;
        double kHi = std::floor(hi / length) + 1;
        if (kHi - kLo > kMaxCyclesPerMove + 2) {
            // Keep the cycles nearest to where the playhead ends up.
            if (forward)
                kLo = kHi - (kMaxCyclesPerMove + 2);
            else
                kHi = kLo + (kMaxCyclesPerMove + 2);
        }
        for (double k = kLo; k <= kHi; ++k) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                const double t = k * length + events[i].time;
                if (due(t)) hits.push_back({t, i});
            }
        }
    }
    // Hits were gathered cycle by cycle in ascending order, which a backward move has to reverse.
    // Hits at the same moment keep the gathered order in both directions, so an event at the end
    // of one cycle precedes one at the start of the next.
    std::stable_sort(hits.begin(), hits.end(), [forward](const ClipEventHit& a, const ClipEventHit& b) {
        return forward ? a.time < b.time : a.time > b.time;
    });
    return hits;
}

}  // namespace arbook
