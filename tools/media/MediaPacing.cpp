// arbook-media-pacing VIDEO...: opens every VIDEO with the FFmpeg video backend at once, plays them
// on a frame loop paced at 60 Hz of real time for the longest one's length, and prints per video
// the decoder's time per picture and the frames whose shown picture was late (the decoder had not
// delivered the picture due yet), and for the loop the time each tick took (it never waits for a
// decoder, so this stays small whatever the decoders do).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/ffmpeg/FfmpegLimits.h"
#include "backends/ffmpeg/FfmpegVideoBackend.h"
#include "platform/App.h"

using namespace arbook;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: arbook-media-pacing VIDEO...\n");
        return 2;
    }
    applyAllocationLimit();
    App app;
    auto& backend = app.services().provide<VideoBackend>(std::make_unique<FfmpegVideoBackend>(app));
    std::vector<std::unique_ptr<VideoStream>> streams;
    const auto openStart = Clock::now();
    for (int i = 1; i < argc; ++i) {
        std::string error;
        auto s = backend.open(argv[i], error);
        if (!s) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
        s->play();
        streams.push_back(std::move(s));
    }
    const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - openStart).count();

    constexpr double dt = 1.0 / 60;
    std::vector<double> tickMs;
    std::vector<int> late(streams.size(), 0), shown(streams.size(), 0);
    double longest = 0;
    auto next = Clock::now();
    for (int frame = 0;; ++frame) {
        const auto t0 = Clock::now();
        app.tick(dt);
        tickMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        bool anyPlaying = false;
        for (std::size_t i = 0; i < streams.size(); ++i) {
            auto& s = static_cast<FfmpegVideoStream&>(*streams[i]);
            if (s.failed()) continue;
            if (std::isfinite(s.length())) longest = std::max(longest, s.length());
            if (!s.isPlaying()) continue;
            anyPlaying = true;
            ++shown[i];
            // Late: the picture shown is more than one 15 fps picture behind the clock.
            if (s.framePosition() < s.position() - 1.5 / 15) ++late[i];
        }
        if (!anyPlaying && frame > 60) break;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    std::sort(tickMs.begin(), tickMs.end());
    std::printf("open of %zu videos: %.2f ms; %zu frames over %.1f s\n", streams.size(), openMs,
                tickMs.size(), longest);
    std::printf("tick: median %.3f ms, p95 %.3f ms, max %.3f ms\n", tickMs[tickMs.size() / 2],
                tickMs[tickMs.size() * 95 / 100], tickMs.back());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        auto& s = static_cast<FfmpegVideoStream&>(*streams[i]);
        const auto n = s.picturesDecoded();
        std::printf("%-40s %5llu pictures, %.3f ms each to decode, %d of %d frames late%s\n", argv[i + 1],
                    static_cast<unsigned long long>(n),
                    n ? 1000 * s.decodeSeconds() / static_cast<double>(n) : 0.0, late[i], shown[i],
                    s.failed() ? " (failed)" : "");
    }
    return 0;
}
