#pragma once
// A test app for the media controllers: a book folder of its own (a fresh temporary directory,
// removed afterwards) with sim videos and sounds, Bullet physics for click areas, and a lock
// controller whose playback row is four plain nodes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/bullet/InstallBulletPhysics.h"
#include "backends/sim/media/SimMedia.h"
#include "backends/sim/media/SimVideoBackend.h"
#include "marker/SystemLock.h"
#include "platform/App.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoPlayer.h"

namespace arbook::testing {

class MediaFixture : public ::testing::Test {
protected:
    MediaFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arbook-media-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        app.settings().set("book.dir", dir.string());
        installSimMedia(app);
        installBulletPhysics(app);
        lockNode = &app.createNode("SystemLock");
        lock = &lockNode->addComponent<SystemLock>();
        for (const char* name : {"Play", "Pause", "Stop", "ReModel"}) row.push_back(&app.createNode(name));
        lock->playBtn = row[0];
        lock->pauseBtn = row[1];
        lock->stopBtn = row[2];
        lock->reModelBtn = row[3];
        afterSetUp = app.log().nextSeq();
    }
    ~MediaFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes `text` to the book file `relative`, making its folders.
    void write(const std::string& relative, const std::string& text) {
        const auto file = dir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // An empty media file with a sim length sidecar.
    void mediaFile(const std::string& relative, double seconds) {
        write(relative, "");
        write(relative + ".length", std::to_string(seconds));
    }
    // A clip of `length` seconds that plays once, moving its node along x from 0 to `length`.
    void clip(const std::string& relative, const std::string& name, double length) {
        const std::string l = std::to_string(length);
        write(relative, "{\"name\": \"" + name + "\", \"length\": " + l +
                            ", \"curves\": [{\"property\": \"position\", \"keys\": [{\"time\": 0, \"value\": [0, 0, 0]}, "
                            "{\"time\": " + l + ", \"value\": [" + l + ", 0, 0]}]}]}");
    }
    // An animator controller with the State/ChangeState/Standby parameters and one looping state.
    void controller(const std::string& relative) {
        write("anim/loop.json", R"({"name": "Loop", "length": 1, "wrap": "loop",
            "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}]})");
        write(relative, R"({"parameters": [{"name": "State", "type": "int"}, {"name": "ChangeState", "type": "trigger"},
            {"name": "Standby", "type": "trigger"}], "states": [{"name": "Intro", "clip": "anim/loop.json"}]})");
    }

    // One frame of the virtual clock.
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) app.tick(1.0 / 60);
    }
    // How many info lines equal to `text` were written since sequence `from`.
    int lines(const std::string& text, std::uint64_t from = 0) {
        int n = 0;
        for (const auto& l : app.log().lines()) n += l.seq >= from && l.level == LogLevel::Info && l.text == text;
        return n;
    }
    bool errorContaining(const std::string& text, std::uint64_t from = 0) {
        return app.log().contains(text, LogLevel::Error, from);
    }
    std::uint64_t mark() { return app.log().nextSeq(); }
    // The own active flags of the playback row.
    std::vector<bool> rowShown() const {
        std::vector<bool> out;
        for (Node* n : row) out.push_back(n->activeSelf());
        return out;
    }
    SimVideoBackend& simVideo() { return static_cast<SimVideoBackend&>(app.service<VideoBackend>()); }

    std::filesystem::path dir;
    App app;
    Node* lockNode = nullptr;
    SystemLock* lock = nullptr;
    std::vector<Node*> row;
    std::uint64_t afterSetUp = 0;  // the lock controller's own complaints about its empty buttons come before
};

}  // namespace arbook::testing
