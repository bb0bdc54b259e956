/*
 * Derives a stable file name for a camera and moves its calibration to and from YAML under that
 * name. A device string goes through cameraIdentity and then calibrationFileName, and the caller
 * puts a folder in front of the result before saving or loading. The two ends share nothing but
 * the YAML keys, so a key changed in saveCalibration must change in loadCalibration too. OpenCV's
 * exceptions are caught in both and come back as text in `error`.
 */
#include "backends/opencv/CalibrationFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <opencv2/core/persistence.hpp>

#include "backends/opencv/FrameSource.h"

namespace arbook {

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

}  // namespace

std::string cameraIdentity(const std::string& device) {
    if (!namesCamera(device)) return std::filesystem::path(device).filename().string();
    // "0" and "/dev/video0" both end as node "video0", so either spelling finds the same
    // calibration.
    const std::string path = device.rfind("/dev/", 0) == 0 ? device : "/dev/video" + device;
    const std::string node = std::filesystem::path(path).filename().string();
    // V4L2 names the model of each video device: another camera plugged in as the same device then
    // does not take this one's calibration.
    std::ifstream model("/sys/class/video4linux/" + node + "/name");
    std::string name;
    // An unreadable or blank model name leaves the node alone as the identity.
    if (model && std::getline(model, name) && !trimmed(name).empty()) return node + " " + trimmed(name);
    return node;
}

std::string calibrationFileName(const std::string& identity) {
    std::string name;
    for (const char c : identity) {
        // For example "video0 HD Pro" becomes "video0_HD_Pro", and " (" gives a single '_'.
        // Underscores already in the identity are all kept.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        const char kept = plain ? c : '_';
        // Runs of replaced characters become one.
        if (kept == '_' && !name.empty() && name.back() == '_' && !plain) continue;
        name += kept;
    }
    // No hidden files, no "." or "..".
    name.erase(0, name.find_first_not_of('.'));
    // Cut before the extension is added, so the whole name can reach 104 characters.
    if (name.size() > 100) name.resize(100);
    // An identity that is empty or only dots has nothing left by now.
    if (name.empty()) name = "camera";
    return name + ".yml";
}

bool saveCalibration(const std::filesystem::path& file, const CameraCalibration& c, std::string& error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    // Kept in the same folder, and so normally on the same filesystem, because a rename cannot
    // cross filesystems. The format is given outright below since ".new" names none.
    const std::filesystem::path temporary = file.string() + ".new";
    try {
        cv::FileStorage fs(temporary.string(), cv::FileStorage::WRITE | cv::FileStorage::FORMAT_YAML);
        if (!fs.isOpened()) {
            error = "cannot write " + temporary.string();
            return false;
        }
        fs << "camera" << c.camera;
        fs << "image_width" << c.imageSize.width << "image_height" << c.imageSize.height;
        fs << "camera_matrix" << cv::Mat(c.intrinsics.matrix());
        // N coefficients are stored as one 1xN row. Without any, the key is left out and loading
        // gives an empty list again.
        if (!c.distortion.empty()) fs << "distortion_coefficients" << cv::Mat(c.distortion, true).reshape(1, 1);
        fs << "rms_reprojection_error_px" << c.rmsPx;
        fs << "views" << c.views;
        // Finishes the file while exceptions are still caught, and before the rename puts it in
        // place.
        fs.release();
    } catch (const cv::Exception& e) {
        error = "cannot write " + temporary.string() + ": " + e.what();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is built first because the remove below overwrites `ec`.
        error = "cannot replace " + file.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::optional<CameraCalibration> loadCalibration(const std::filesystem::path& file, std::string& error) {
    error.clear();
    std::error_code ec;
    // Anything but a regular file, a folder for instance, also counts as no calibration and leaves
    // `error` empty.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    CameraCalibration c;
    try {
        cv::FileStorage fs(file.string(), cv::FileStorage::READ | cv::FileStorage::FORMAT_YAML);
        if (!fs.isOpened()) {
            error = "cannot read the camera calibration " + file.string();
            return std::nullopt;
        }
        cv::Mat k, distortion;
        fs["camera"] >> c.camera;
        fs["image_width"] >> c.imageSize.width;
        fs["image_height"] >> c.imageSize.height;
        fs["camera_matrix"] >> k;
        fs["distortion_coefficients"] >> distortion;
        fs["rms_reprojection_error_px"] >> c.rmsPx;
        fs["views"] >> c.views;
        // Missing keys do not throw: they read as 0 or an empty matrix, and are caught here.
        if (k.rows != 3 || k.cols != 3 || c.imageSize.width <= 0 || c.imageSize.height <= 0) {
            error = "the camera calibration " + file.string() + " has no camera_matrix (3x3) and image size";
            return std::nullopt;
        }
        // at<double> needs 64-bit elements, while a file may hold the matrix in another numeric
        // type.
        k.convertTo(k, CV_64F);
        c.intrinsics = {k.at<double>(0, 0), k.at<double>(1, 1), k.at<double>(0, 2), k.at<double>(1, 2)};
        if (!distortion.empty()) {
            distortion.convertTo(distortion, CV_64F);
            for (int i = 0; i < static_cast<int>(distortion.total()); ++i) c.distortion.push_back(distortion.at<double>(i));
        }
    } catch (const cv::Exception& e) {
        error = "the camera calibration " + file.string() + " cannot be read: " + e.what();
        return std::nullopt;
    }
    if (!c.intrinsics.valid()) {
        error = "the camera calibration " + file.string() + " has no positive focal lengths";
        return std::nullopt;
    }
    return c;
}

}  // namespace arbook
