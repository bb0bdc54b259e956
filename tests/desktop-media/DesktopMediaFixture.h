#pragma once
// An app with the FFmpeg video backend and the audio backend on its null output, a scratch folder
// as its book, and a way to let the background decoders catch up without advancing the clock.

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "MediaFiles.h"
#include "backends/ffmpeg/FfmpegAudioBackend.h"
#include "backends/ffmpeg/FfmpegVideoBackend.h"
#include "platform/App.h"

namespace arbook::testing {

class DesktopMediaFixture : public ::testing::Test {
protected:
    DesktopMediaFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("arbook-dmedia-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        app.settings().set("book.dir", dir.string());
        auto v = std::make_unique<FfmpegVideoBackend>(app);
        auto a = std::make_unique<FfmpegAudioBackend>(app, AudioOutputChoice::Null);
        video = v.get();
        audio = a.get();
        app.services().provide<VideoBackend>(std::move(v));
        app.services().provide<AudioBackend>(std::move(a));
    }
    ~DesktopMediaFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Ticks with dt 0 (the clock stands still) until `done` holds; false after 20 s of real time.
    template <class F>
    bool settle(F&& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            app.tick(0);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::filesystem::path dir;
    App app;
    FfmpegVideoBackend* video = nullptr;
    FfmpegAudioBackend* audio = nullptr;
};

}  // namespace arbook::testing
