// Frame times of the desktop renderer on the demo AR scene, drawn offscreen: the camera picture from
// the demo camera video behind it (1280x720 at 30 fps: a new picture every 2nd frame at 60 fps), a
// page's 3D model found on the page, then the content locked to the screen with the lock screen's
// controls showing. The video is decoded and converted for drawing on the camera input's own
// thread (PictureReader), as in the app, and every frame shows exactly the picture due at its time:
// a frame whose picture is not ready yet waits for it, so no decoding is left out of the figures. Each case is drawn at 1280x720 and at the book's own screen size, on one core of
// the GL driver and on all of them. Also the time from an empty app to the first drawn frame.
//   frame_bench [BOOK] [FRAMES] [--shown] [--shots DIR]
// --shown draws into a visible window (a display is needed, Xvfb will do), so that the copy to the
// window and its swap are counted too; a hidden window skips both. --shots writes the last found and
// the last locked frame of each case on one core as DIR/CASE-WxH.png, to see what was drawn.
// Writes bench-results/frame.json: one record per case with case, width, height, cores, p50_ms, p95_ms.
//
// Software GL (llvmpipe) reads its thread count when the context is made, so each core count runs in
// a child process of this program: one core means LP_NUM_THREADS=1 and the process pinned to one CPU
// before any thread is started, so the picture reader (and FFmpeg's decoding threads) share that
// core with the frame and the driver. The all-core figures let them run on other cores, as the app does.

#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessPlatform.h"
#include "backends/opencv/FrameSource.h"
#include "backends/opencv/PictureReader.h"
#include "backends/sdl/DesktopDisplay.h"
#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/PngWriter.h"
#include "backends/sim/tracker/ScriptedTracker.h"
#include "platform/App.h"
#include "platform/SceneLoader.h"
#include "platform/Settings.h"
#include "platform/physics/Screen.h"
#include "platform/tracker/CameraFeed.h"
#include "platform/tracker/Tracker.h"

extern char** environ;

using namespace arbook;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// The demo camera video as the camera picture, alongside the scripted tracker: each frame's Events
// phase takes the picture due at the app's time from the reader, which has decoded it and converted
// it to the order the renderer asked for, as the camera input does.
class VideoFeed : public CameraFeed {
public:
    explicit VideoFeed(std::unique_ptr<FrameSource> source) : reader_(std::move(source), true) {}
    const PixelFrame& latestFrame() const override { return frame_; }
    void preferOrder(PixelOrder order) override { reader_.setOrder(order); }
    void poll(double time) {
        cv::Mat bgr;
        if (reader_.take(time, bgr, frame_) == PictureReader::Taken::Picture) ++frame_.serial;
    }

private:
    PictureReader reader_;
    PixelFrame frame_;
};

// An app on the book with its settings, the headless devices, the camera video and a hidden display
// of the size given.
struct Run {
    App app;
    std::optional<Book> book;
    DesktopDisplay* display = nullptr;
    VideoFeed* feed = nullptr;
    int bookWidth = 0, bookHeight = 0;  // the screen size the book's settings give

    Run(const std::string& dir, int width, int height, bool shown) {
        book = openBookForRun(app, dir);
        if (!book) return;
        std::string error;
        auto source = openFrameSource((std::filesystem::path(dir) / "media/camera/demo-camera.mp4").string(), error);
        if (!source) {
            std::fprintf(stderr, "no camera video: %s\n", error.c_str());
            return;
        }
        feed = &static_cast<VideoFeed&>(app.services().provide<CameraFeed>(std::make_unique<VideoFeed>(std::move(source))));
        app.addPhaseHook(FramePhase::Events, [this](double) { feed->poll(app.time()); });
        // The book's settings name its own screen size, and the Screen may already have been made
        // from them: the case's size goes on the Screen itself, before the window takes its size.
        const Screen bookScreen(app.settings());
        bookWidth = bookScreen.width();
        bookHeight = bookScreen.height();
        app.settings().set("screen.width", std::to_string(width));
        app.settings().set("screen.height", std::to_string(height));
        Screen::of(app).setSize(width, height);
        // A shown window is asked for at the case's size: fitted to the display, it would draw at another.
        display = DesktopDisplay::install(app, shown, error, WindowRequest{width, height});
        if (!display) std::fprintf(stderr, "no display: %s\n", error.c_str());
        app.setSceneSource(std::make_unique<BookSceneSource>(*book));
    }
    bool ready() const { return display && feed; }
    // One frame, waited for until the GL work is done (llvmpipe draws on its own threads).
    double frame() {
        const auto t0 = Clock::now();
        app.tick(1.0 / 60);
        glFinish();
        return ms(Clock::now() - t0);
    }
};

struct Record {
    std::string name;
    int width, height;
    double p50, p95;
};

// Writes the frame drawn last as DIR/NAME-WxH.png when DIR is given (a shown window's frames may not be kept).
void writeShot(const std::string& shots, const std::string& name, Run& run, int width, int height) {
    if (shots.empty()) return;
    const RgbaImage image = run.display->screenshot();
    std::string error;
    const auto file = std::filesystem::path(shots) / (name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    if (!writePng(file, image, error)) std::fprintf(stderr, "%s\n", error.c_str());
}

// Runs every case at one core count in this process; false when the book or the display is missing.
bool runCases(const std::string& dir, int frames, bool shown, int cores, const std::string& shots,
              std::vector<Record>& records) {
    int bookWidth = Screen::kDefaultWidth, bookHeight = Screen::kDefaultHeight;
    {
        const auto t0 = Clock::now();
        Run run(dir, 1280, 720, shown);
        if (!run.ready() || !run.app.loadScene(run.book->firstScene())) return false;
        run.frame();
        std::printf("start to first drawn frame: %.1f ms (book %s, scene %s, %d core(s))\n", ms(Clock::now() - t0),
                    dir.c_str(), run.book->firstScene().c_str(), cores);
        bookWidth = run.bookWidth;
        bookHeight = run.bookHeight;
    }
    const std::pair<int, int> sizes[] = {{1280, 720}, {bookWidth, bookHeight}};
    for (const auto& [width, height] : sizes) {
        Run run(dir, width, height, shown);
        if (!run.ready() || !run.app.loadScene("AR")) return false;
        auto* tracker = dynamic_cast<ScriptedTracker*>(run.app.services().find<Tracker>());
        if (!tracker) return false;
        std::vector<double> found, locked;
        run.frame();
        tracker->setStatus("page70", TrackerStatus::Tracked);
        for (int i = 0; i < frames; ++i) found.push_back(run.frame());
        writeShot(shots, "ar_found", run, width, height);
        tracker->setStatus("page70", TrackerStatus::NoPose);  // lost: the content locks to the screen
        for (int i = 0; i < frames; ++i) locked.push_back(run.frame());
        writeShot(shots, "ar_locked", run, width, height);
        const int drawnW = run.display->renderer().width(), drawnH = run.display->renderer().height();
        if (drawnW != width || drawnH != height) {
            std::fprintf(stderr, "drew %dx%d, not %dx%d\n", drawnW, drawnH, width, height);
            return false;
        }
        records.push_back({"ar_found", width, height, percentile(found, 0.5), percentile(found, 0.95)});
        records.push_back({"ar_locked", width, height, percentile(locked, 0.5), percentile(locked, 0.95)});
    }
    return true;
}

// Runs this program again as `--child CORES` and reads the records it prints.
bool runChild(const char* self, const std::vector<std::string>& args, int cores, nlohmann::json& out) {
    std::vector<std::string> argv = {self};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back("--child");
    argv.push_back(std::to_string(cores));
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end is closed first: it may itself be descriptor 3.
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 3);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
        close(pipeFd[0]);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFd[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    out = nlohmann::json::parse(text, nullptr, false);
    return out.is_array();
}

int childMain(const std::string& dir, int frames, bool shown, int cores, const std::string& shots) {
    std::vector<Record> records;
    if (!runCases(dir, frames, shown, cores, shots, records)) return 1;
    nlohmann::json j = nlohmann::json::array();
    for (const Record& r : records) {
        j.push_back({{"case", r.name}, {"width", r.width}, {"height", r.height}, {"cores", cores}, {"p50_ms", r.p50},
                     {"p95_ms", r.p95}});
    }
    const std::string text = j.dump();
    // The records go to descriptor 3, the parent's pipe; the run's log keeps standard output.
    if (write(3, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
    return 0;
}

// Pins this process (and the driver threads it will start) to the CPU it runs on.
bool pinToOneCpu() {
    const int cpu = sched_getcpu();
    if (cpu < 0) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int childCores = 0;
    if (auto it = std::find(args.begin(), args.end(), "--child"); it != args.end() && it + 1 != args.end()) {
        childCores = std::stoi(*(it + 1));
        args.erase(it, it + 2);
    }
    const std::vector<std::string> childArgs = args;  // what each child run is given, less its core count
    std::string shots;
    if (auto it = std::find(args.begin(), args.end(), "--shots"); it != args.end() && it + 1 != args.end()) {
        shots = *(it + 1);
        args.erase(it, it + 2);
        std::filesystem::create_directories(shots);
    }
    const bool shown = std::find(args.begin(), args.end(), "--shown") != args.end();
    std::erase(args, std::string("--shown"));
    const std::string dir = !args.empty() ? args[0] : "books/demo";
    const int frames = args.size() > 1 ? std::stoi(args[1]) : 300;

    if (childCores > 0) {
        if (childCores == 1) {
            setenv("LP_NUM_THREADS", "1", 1);
            if (!pinToOneCpu()) std::fprintf(stderr, "cannot pin the process to one CPU\n");
        }
        return childMain(dir, frames, shown, childCores, childCores == 1 ? shots : std::string());
    }

    const int allCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    nlohmann::json records = nlohmann::json::array();
    for (int cores : {1, allCores}) {
        nlohmann::json part;
        if (!runChild("/proc/self/exe", childArgs, cores, part)) {
            std::fprintf(stderr, "the run on %d core(s) failed\n", cores);
            return 1;
        }
        for (auto& r : part) records.push_back(r);
    }
    std::printf("AR scene in a %s window, %d frames each (ms):\n", shown ? "shown" : "hidden", frames);
    for (const auto& r : records) {
        std::printf("  %-10s %4dx%-4d %2d core(s): p50 %6.2f  p95 %6.2f\n", r["case"].get<std::string>().c_str(),
                    r["width"].get<int>(), r["height"].get<int>(), r["cores"].get<int>(), r["p50_ms"].get<double>(),
                    r["p95_ms"].get<double>());
    }
    std::filesystem::create_directories("bench-results");
    std::ofstream("bench-results/frame.json") << records.dump(2) << "\n";
    std::printf("wrote bench-results/frame.json\n");
    return 0;
}
