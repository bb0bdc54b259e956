#pragma once
// Saved camera calibrations: one file per camera in a folder of the app's data, named after the
// camera's identity, in OpenCV's YAML (camera_matrix, distortion_coefficients ... as OpenCV's own
// calibration samples write them, so that other tools read them too).

#include <filesystem>
#include <optional>
#include <string>

#include "backends/opencv/ChessboardCalibration.h"

namespace arbook {

// Who a camera is, for finding its calibration again: for a camera (a number or /dev/videoN) its
// device name and, where the system tells it, the model's name ("video0 HD Pro Webcam C920"); for a
// video file its file name ("board.mp4"), without the folder.
std::string cameraIdentity(const std::string& device);

// The file name (no folder) of the calibration of the camera `identity`: only letters, digits, '-',
// '_' and '.' (no leading '.'), at most 100 characters, ".yml" at the end. Whatever the identity
// holds, the name stays inside the folder it is put in.
std::string calibrationFileName(const std::string& identity);

// Writes `calibration` to `file` (its folder made when missing) through a temporary file renamed into
// place, so that a failed write leaves the old calibration whole. False with `error` saying why.
bool saveCalibration(const std::filesystem::path& file, const CameraCalibration& calibration, std::string& error);

// Reads the calibration at `file`. Nullopt with `error` empty when there is no such file, or naming
// what is wrong with it.
std::optional<CameraCalibration> loadCalibration(const std::filesystem::path& file, std::string& error);

}  // namespace arbook
