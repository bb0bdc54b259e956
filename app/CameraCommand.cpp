/*
 * Turns views of a chessboard into saved camera intrinsics. calibrateCamera settles the board
 * size, opens the source, lets collectViews fill a ChessboardCollector, then fits, prints and
 * saves the calibration. From opening the source on, the steps share one `error` string, and the
 * first that fails prints it and ends the command. A file is stepped through by picture number,
 * while a camera is polled in real time under two time limits.
 */
#include "CameraCommand.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "backends/opencv/CalibrationFile.h"
#include "backends/opencv/ChessboardCalibration.h"
#include "backends/opencv/FrameSource.h"
#include "backends/opencv/VideoFileFrameSource.h"

namespace arbook {

namespace {

// A camera that sends no picture for this long is taken as not working.
constexpr double kSilentCameraSeconds = 5;

// The result is cut to what the 64-byte buffer holds, so a huge value is shortened instead of
// overrunning it. fixed(2.0469, 3) gives "2.047".
std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// Feeds the source's pictures to `collector` until it has enough views or the source ends (a file)
// or gives up (a camera: `seconds` in all, or kSilentCameraSeconds without a picture). False with
// `error` set when a camera stopped or stayed silent.
bool collectViews(FrameSource& source, ChessboardCollector& collector, double seconds, std::ostream& out, std::string& error) {
    const auto report = [&] {
        out << "view " << collector.viewsKept() << " of " << collector.options().views << " (picture " << collector.picturesSeen()
            << ")\n";
    };
    if (source.pacedByAppClock()) {
        // A file: every picture in turn, at the middle of its time so that none is skipped.
        const auto* file = dynamic_cast<VideoFileFrameSource*>(&source);
        // A source paced by the app's clock that is not a VideoFileFrameSource offers no rate
        // here, so the default one sets the step.
        const double fps = file ? file->fps() : VideoFileFrameSource::kDefaultFps;
        for (long long i = 0; !collector.enough() && !source.ended(); ++i) {
            // At 25 fps, picture 0 is asked for at 0.02 s and picture 1 at 0.06 s, so rounding
            // cannot push a request into a neighbour's time.
            const cv::Mat picture = source.poll((static_cast<double>(i) + 0.5) / fps);
            if (!picture.empty() && collector.add(picture)) report();
        }
        return true;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Counting silence from the start makes a camera that never delivers fail too.
    auto lastPicture = start;
    const auto secondsSince = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
    while (!collector.enough() && secondsSince(start) < seconds) {
        if (source.ended()) {
            error = "camera " + source.name() + " stopped delivering pictures";
            return false;
        }
        const cv::Mat picture = source.poll(secondsSince(start));
        if (picture.empty()) {
            if (secondsSince(lastPicture) > kSilentCameraSeconds) {
                error = "camera " + source.name() + " sends no pictures (is another program using it?)";
                return false;
            }
            // Without this pause the loop would spin while no picture is ready; after a picture it
            // polls again at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // A picture restarts the silence count even when the collector turns it down, so a camera
        // that never sees a board is stopped by `seconds` alone.
        lastPicture = Clock::now();
        if (collector.add(picture)) report();
    }
    return true;
}

}  // namespace

bool parseBoardSize(const std::string& board, int& columns, int& rows) {
    int c = 0, r = 0;
    char x = 0, extra = 0;
    // Exactly 3 conversions means nothing follows the rows: "9x6mm" fills `extra` too, giving 4,
    // and is refused. The outputs are written only after both tests pass, so a failure leaves them
    // unchanged.
    if (std::sscanf(board.c_str(), "%d%c%d%c", &c, &x, &r, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (c < 3 || r < 3 || c > 100 || r > 100) return false;
    columns = c;
    rows = r;
    return true;
}

int calibrateCamera(const CameraCalibrateOptions& options, std::ostream& out, std::ostream& err) {
    ChessboardOptions board;
    if (!parseBoardSize(options.board, board.innerCorners.width, board.innerCorners.height)) {
        err << "arbook camera calibrate: --board takes the inner corners COLSxROWS, each 3 or more, found \"" << options.board << "\"\n";
        return 2;
    }
    board.squareMm = options.squareMm;
    board.views = options.frames;
    std::string error;
    std::unique_ptr<FrameSource> source = openFrameSource(options.camera, error);
    if (!source) {
        err << "error: " << error << "\n";
        return 1;
    }
    // This one string is stored in the calibration and also names its file, so the two agree.
    const std::string identity = cameraIdentity(options.camera);
    out << "looking for a chessboard of " << board.innerCorners.width << "x" << board.innerCorners.height << " inner corners in "
        << source->name() << " (" << identity << ")\n";
    ChessboardCollector collector(board);
    // True does not promise enough views: a file may end, or a camera's time run out, early.
    // calibrateFromViews then has to judge what was collected.
    if (!collectViews(*source, collector, options.cameraSeconds, out, error)) {
        err << "error: " << error << "\n";
        return 1;
    }
    std::optional<CameraCalibration> calibration = calibrateFromViews(collector, error);
    if (!calibration) {
        err << "error: cannot calibrate " << source->name() << ": " << error << "\n";
        return 1;
    }
    calibration->camera = identity;
    const CameraIntrinsics& k = calibration->intrinsics;
    out << "calibrated " << identity << " from " << calibration->views << " views of " << calibration->imageSize.width << "x"
        << calibration->imageSize.height << " pictures\n";
    out << "  RMS reprojection error " << fixed(calibration->rmsPx, 3) << " px\n";
    out << "  focal length fx " << fixed(k.fx, 1) << " px, fy " << fixed(k.fy, 1) << " px; principal point (" << fixed(k.cx, 1) << ", "
        << fixed(k.cy, 1) << ")\n";
    out << "  field of view " << fixed(calibration->horizontalFov(), 1) << " degrees across, " << fixed(calibration->verticalFov(), 1)
        << " degrees high\n";
    const std::filesystem::path file = options.folder / calibrationFileName(identity);
    if (!saveCalibration(file, *calibration, error)) {
        err << "error: the calibration was not saved: " << error << "\n";
        return 1;
    }
    out << "saved " << file.string() << " (arbook run --camera " << options.camera << " uses it)\n";
    return 0;
}

}  // namespace arbook
