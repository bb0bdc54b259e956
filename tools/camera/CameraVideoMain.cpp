// arbook-camera-video: writes the demo book's camera video from page images.
//
//   arbook-camera-video --out FILE.mp4 PAGE.png... [--fps 30] [--frames N]
//
// The pages appear in the order given (the first alone, then the second, then the third and fourth
// together; fewer pages are reused). 1280x720. The video is MPEG-4 when FILE ends in .mp4, else
// Motion JPEG; with `--out -` the frames go to standard output as raw BGR (bgr24), for an encoder
// to read losslessly.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "tools/camera/CameraVideo.h"

int main(int argc, char** argv) {
    std::string out;
    std::vector<std::string> pageFiles;
    arbook::tools::CameraVideoSettings settings;
    int frames = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--fps" || arg == "--frames") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--out") out = value;
            else if (arg == "--fps") settings.fps = std::atof(value.c_str());
            else frames = std::atoi(value.c_str());
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "usage: arbook-camera-video --out FILE PAGE... [--fps N] [--frames N]\n";
            return 2;
        } else {
            pageFiles.push_back(arg);
        }
    }
    if (out.empty() || pageFiles.empty() || !(settings.fps > 0)) {
        std::cerr << "usage: arbook-camera-video --out FILE PAGE... [--fps N] [--frames N]\n";
        return 2;
    }
    std::vector<cv::Mat> pages;
    for (const auto& file : pageFiles) {
        cv::Mat page = cv::imread(file, cv::IMREAD_COLOR);
        if (page.empty()) {
            std::cerr << "error: cannot read page image " << file << "\n";
            return 1;
        }
        pages.push_back(page);
    }
    const cv::Mat desk = arbook::tools::drawDesk(settings);
    const int count = frames >= 0 ? frames : arbook::tools::scriptedFrameCount(settings);
    const auto frameAt = [&](int i) {
        const auto placements = arbook::tools::placementsAt(i, settings, static_cast<int>(pages.size()));
        return arbook::tools::drawFrame(desk, pages, placements, settings, settings.seed * 7919u + static_cast<unsigned>(i));
    };
    if (out == "-") {
        for (int i = 0; i < count; ++i) {
            const cv::Mat frame = frameAt(i);
            for (int y = 0; y < frame.rows; ++y) {
                if (std::fwrite(frame.ptr(y), 1, frame.cols * 3, stdout) != static_cast<std::size_t>(frame.cols * 3)) {
                    std::cerr << "error: cannot write the frames to standard output\n";
                    return 1;
                }
            }
        }
        std::fflush(stdout);
        std::cerr << "wrote " << count << " frames of " << settings.frame.width << "x" << settings.frame.height << " to standard output\n";
        return 0;
    }
    const bool mp4 = out.size() > 4 && out.compare(out.size() - 4, 4, ".mp4") == 0;
    cv::VideoWriter writer(out, cv::CAP_FFMPEG, mp4 ? cv::VideoWriter::fourcc('a', 'v', 'c', '1') : cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                           settings.fps, settings.frame);
    if (!writer.isOpened()) {
        std::cerr << "error: cannot write video " << out << "\n";
        return 1;
    }
    for (int i = 0; i < count; ++i) writer.write(frameAt(i));
    std::cout << "wrote " << out << " (" << count << " frames at " << settings.fps << " fps)\n";
    return 0;
}
