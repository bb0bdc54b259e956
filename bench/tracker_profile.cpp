// Runs our tracker alone over one condition's sequence of the tracker bench, the frames rendered
// beforehand, and prints a line per frame (status, corner error, milliseconds). Made to be run under
// a profiler: under valgrind --tool=callgrind --toggle-collect='arbook::FrameAnalyzer::process*' it
// writes one profile per frame (callgrind.out.PID.N, N the frame's number counted from 1), holding the
// instructions of that frame's analysis alone: figures that do not depend on the machine's load.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ARBOOK_FRAME_DONE() CALLGRIND_DUMP_STATS
#else
#define ARBOOK_FRAME_DONE()
#endif

#include "backends/opencv/FrameAnalyzer.h"
#include "bench/tracker/BenchRunner.h"
#include "bench/tracker/SequenceCondition.h"
#include "bench/tracker/SequenceRenderer.h"
#include "bench/tracker/TrackerMetrics.h"

using namespace arbook;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: tracker_profile CONDITION [640x480|1280x720] [FRAMES]\n";
        return 2;
    }
    const std::string name = argv[1];
    const std::string res = argc > 2 ? argv[2] : "640x480";
    const int frames = argc > 3 ? std::atoi(argv[3]) : SequenceRenderer::kCourseFrames;
    const std::vector<cv::Size> sizes = {cv::Size(640, 480), cv::Size(1280, 720)};
    const auto conditions = benchConditions();
    // The seeds the bench gives each sequence: one per size and condition, in that order.
    std::uint64_t seed = 0;
    const SequenceCondition* condition = nullptr;
    cv::Size size;
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        for (std::size_t c = 0; c < conditions.size(); ++c) {
            const std::string r = std::to_string(sizes[s].width) + "x" + std::to_string(sizes[s].height);
            if (conditions[c].name == name && r == res) {
                condition = &conditions[c];
                size = sizes[s];
                seed = 1 + s * conditions.size() + c;
            }
        }
    }
    if (!condition || frames <= 0) {
        std::cerr << "tracker_profile: no condition " << name << " at " << res << " (or no frames)\n";
        return 2;
    }
    const BenchTargets targets = makeTextbookBenchTargets();
    const SequenceRenderer renderer(targets.shown, *condition, size, frames, seed);
    std::vector<SequenceFrame> shots;
    for (int i = 0; i < frames; ++i) shots.push_back(renderer.render(i));
    FrameAnalyzer analyzer(targets.dataset, SequenceRenderer::kFieldOfView);
    const std::vector<bool> searched(targets.dataset->targets().size(), true);
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        analyzer.process(shots[static_cast<std::size_t>(i)].image, searched);
        ARBOOK_FRAME_DONE();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const TargetView& v = analyzer.views()[0];
        std::cout << "frame " << i << " " << trackerStatusName(v.status) << " err "
                  << (v.pose ? cornerError(v.pose->corners, shots[static_cast<std::size_t>(i)].corners) : -1.0) << " detected "
                  << analyzer.lastFrameDetected() << " ms " << ms << "\n";
    }
    return 0;
}
