// Scenario commands for the headless video and audio backends.

#include "backends/sim/media/SimVideoBackend.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {
SimVideoBackend& simVideo(ScenarioRunner& runner) {
    auto* backend = dynamic_cast<SimVideoBackend*>(runner.app().services().find<VideoBackend>());
    if (!backend) throw ScenarioError("this run has no headless video backend");
    return *backend;
}

VideoPlayer& player(ScenarioRunner& runner, const std::string& path) {
    auto* p = runner.node(path).getComponent<VideoPlayer>();
    if (!p) throw ScenarioError("node \"" + path + "\" has no VideoPlayer");
    if (p->path.empty()) throw ScenarioError("the VideoPlayer on \"" + path + "\" names no file");
    return *p;
}
}  // namespace

// hold NODE: the video player's file cannot play (it stays "loading") until `ready NODE`.
ARBOOK_SCENARIO_COMMAND(hold, "hold", "hold NODE", 1, 1) { simVideo(runner).hold(player(runner, args[0]).path); }

ARBOOK_SCENARIO_COMMAND(ready, "ready", "ready NODE", 1, 1) { simVideo(runner).release(player(runner, args[0]).path); }

// expect playing NODE yes|no: the node's video player, else its audio source, is playing.
ARBOOK_SCENARIO_COMMAND(expectPlaying, "expect playing", "expect playing NODE yes|no", 2, 2) {
    Node& n = runner.node(args[0]);
    bool playing = false;
    if (auto* v = n.getComponent<VideoPlayer>()) playing = v->isPlaying();
    else if (auto* a = n.getComponent<AudioSource>()) playing = a->isPlaying();
    else throw ScenarioError("node \"" + args[0] + "\" has no VideoPlayer or AudioSource");
    if (playing != yesNoArg(args[1])) throw ScenarioFailure(playing ? "yes" : "no");
}

}  // namespace arbook
