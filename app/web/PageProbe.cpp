/*
 * Lets scripts of the page query the running app as JSON and pause its frames. The app is
 * registered once through a plain pointer, and the exported C functions work from that pointer or
 * from the frame loop. A probe gathers scene, tracker and per-node data at the moment of the call,
 * converting positions from the runtime's bottom-left origin to the page's top-left one. The text
 * it returns lives in a static buffer that the next probe overwrites.
 */
#include "web/PageProbe.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>

#include "backends/web/BrowserFrameLoop.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/Screen.h"
#include "platform/media/VideoPlayer.h"
#include "platform/physics/Camera.h"
#include "platform/physics/Cameras.h"
#include "platform/tracker/ImageTarget.h"
#include "platform/tracker/Tracker.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

namespace {

// Not owned: the registered app must stay alive for as long as the page can call arbook_probe.
App* probed = nullptr;

// The walk starts at the node itself, so a node with its own RectTransform counts as UI.
bool underCanvas(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        if (p->getComponent<RectTransform>()) return true;
    }
    return false;
}

// Screen pixels from the bottom left, as the runtime has them; nullopt when no camera sees the node.
std::optional<Vec2> screenPoint(App& app, Node& n) {
    if (underCanvas(n)) {
        const ScreenFrame f = RectTransform::frameOf(n);
        // The offset from the pivot to the centre: with pivot (0, 0) and size 200 by 100 it is
        // (100, 50), and with a centred pivot it is zero.
        return f.toScreen((Vec2(0.5f, 0.5f) - f.pivot) * f.size);
    }
    const auto cameras = Cameras::of(app).inDrawOrder();
    // Walks the draw order backwards, so the camera drawn last, on top, is asked first. A point at
    // or behind a camera (z <= 0) falls through to the next one; a point in front but beyond the
    // screen's edges is still returned.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if (!(*it)->drawsLayer(n.layer())) continue;
        const Vec3 p = (*it)->worldToScreenPoint(n.position());
        if (p.z > 0) return Vec2{p.x, p.y};
    }
    return std::nullopt;
}

// What a node's video player shows: its file, whether it plays and where, and its picture — size,
// serial, mean colour and a hash of the pixels, so that a caller can tell a moving picture from a
// still or black one without reading the pixels out.
nlohmann::json videoState(const VideoPlayer& player) {
    nlohmann::json v = {{"file", player.openedFile().string()}, {"canPlay", player.canPlay()},
                        {"playing", player.isPlaying()}, {"position", player.position()}};
    const VideoStream* stream = player.stream();
    const PixelFrame* f = stream ? stream->currentFrame() : nullptr;
    // The loops below read four values per pixel, so a frame whose buffer does not match its size
    // is left out, and the reply has no "picture" key.
    if (!f || f->empty() || f->rgba.size() != static_cast<std::size_t>(f->width) * f->height * 4) return v;
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    double sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < f->rgba.size(); i += 4) {
        // The hash covers all four channels and wraps modulo 2^64; the mean leaves alpha out.
        for (std::size_t c = 0; c < 4; ++c) hash = (hash ^ f->rgba[i + c]) * 1099511628211ull;
        for (std::size_t c = 0; c < 3; ++c) sum[c] += f->rgba[i + c];
    }
    const double pixels = static_cast<double>(f->width) * f->height;
    char hex[17];
    // Sent as 16 hex digits, because a JavaScript number holds integers exactly only up to 2^53.
    // The buffer has one more place for the NUL.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    v["picture"] = {{"width", f->width}, {"height", f->height}, {"serial", f->serial},
                    {"mean", {sum[0] / pixels, sum[1] / pixels, sum[2] / pixels}}, {"hash", hex}};
    return v;
}

}  // namespace

void setProbedApp(App* app) { probed = app; }

std::string probe(App& app, const std::string& paths) {
    nlohmann::json out = {{"scene", app.sceneName()}, {"frames", app.frameCount()}};
    nlohmann::json tracked = nlohmann::json::array();
    nlohmann::json statuses = nlohmann::json::object();
    if (const auto* tracker = app.services().find<Tracker>()) {
        for (const ImageTarget* t : tracker->targets()) {
            const TrackerStatus s = tracker->status(t->targetName);
            // Targets without a pose are omitted altogether, so a missing name in "statuses" means
            // NoPose. Any status not named in the next test appears there but not in "tracked".
            if (s == TrackerStatus::NoPose) continue;
            statuses[t->targetName] = std::string(trackerStatusName(s));
            if (s == TrackerStatus::Detected || s == TrackerStatus::Tracked || s == TrackerStatus::ExtendedTracked)
                tracked.push_back(t->targetName);
        }
    }
    out["tracked"] = tracked;
    out["statuses"] = statuses;
    const Screen& screen = Screen::of(app);
    nlohmann::json nodes = nlohmann::json::object();
    for (std::size_t start = 0; start < paths.size();) {
        auto end = paths.find('\n', start);
        // The last line needs no newline. "A\n\nB" yields "A", an empty line that is skipped, and
        // "B".
        if (end == std::string::npos) end = paths.size();
        const std::string path = paths.substr(start, end - start);
        start = end + 1;
        if (path.empty()) continue;
        Node* n = app.findPath(path);
        if (!n) {
            // An unknown path is answered with null, which a caller can tell from a node that
            // exists but is hidden ("shown" false).
            nodes[path] = nullptr;
            continue;
        }
        nlohmann::json entry = {{"shown", n->activeInHierarchy()}};
        // Without a camera that sees the node, the "canvas" key is absent. With a screen 600 high,
        // y = 100 from the bottom becomes 500 from the top.
        if (const auto p = screenPoint(app, *n)) {
            // The canvas is the screen, pixel for pixel; the page counts rows from the top.
            entry["canvas"] = {p->x, screen.height() - p->y};
        }
        if (const auto* player = n->getComponent<VideoPlayer>()) entry["video"] = videoState(*player);
        nodes[path] = entry;
    }
    out["nodes"] = nodes;
    return out.dump();
}

}  // namespace arbook

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* arbook_probe(const char* paths) {
    // Static, so the pointer stays valid after the return; the caller must copy the text before
    // the next call replaces it. Before an app is registered the answer is the JSON text null.
    static std::string answer;
    answer = arbook::probed ? arbook::probe(*arbook::probed, paths) : std::string("null");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void arbook_hold(int on) { arbook::BrowserFrameLoop::hold(on != 0); }

}  // extern "C"
