#pragma once
// `arbook camera calibrate`: the camera's intrinsics from views of a printed chessboard, saved for
// that camera where `arbook run --camera` finds them.

#include <filesystem>
#include <iosfwd>
#include <string>

namespace arbook {

struct CameraCalibrateOptions {
    std::string camera;              // a camera (number or /dev/videoN) or a video file
    std::string board = "9x6";       // inner corners COLSxROWS
    double squareMm = 25;            // printed side of a square
    int frames = 15;                 // views of the board to collect
    std::filesystem::path folder;    // where the calibration is saved (one file per camera)
    double cameraSeconds = 120;      // a camera gives up after this long without enough views
};

// Reads `board` ("9x6"): at least 3 inner corners each way. False when malformed.
bool parseBoardSize(const std::string& board, int& columns, int& rows);

// Collects the views, calibrates, prints the result on `out` and saves it as
// folder/calibrationFileName(cameraIdentity(camera)). 0 when saved; 1 with the reason on `err` when
// the camera or file cannot be read, too few boards were seen, the fit is poor or it cannot be saved
// (nothing is saved then, and an earlier calibration stays).
int calibrateCamera(const CameraCalibrateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace arbook
