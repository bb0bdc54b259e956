#pragma once
// A test app for the shell components: headless storage on a fresh temporary folder (removed
// afterwards) and scenes built by code, by name, so that scene changes through "Loading" run for real.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "backends/sim/storage/SimStorage.h"
#include "platform/App.h"
#include "shell/LoadingSceneManager.h"

namespace arbook::testing {

// Scenes made by functions that fill a detached root; unknown names fail to build.
class CodeSceneSource : public SceneSource {
public:
    using Builder = std::function<void(App&, Node& root)>;
    explicit CodeSceneSource(std::map<std::string, Builder>& scenes) : scenes_(scenes) {}
    std::optional<StagedScene> stage(App& app, std::string_view name) override {
        auto it = scenes_.find(std::string(name));
        if (it == scenes_.end()) {
            app.log().error("no scene " + std::string(name));
            return std::nullopt;
        }
        StagedScene staged;
        staged.roots.push_back(app.createDetached(std::string(name)));
        it->second(app, *staged.roots.back());
        return staged;
    }

private:
    std::map<std::string, Builder>& scenes_;
};

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arbook-shell-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        scenes["Loading"] = [](App&, Node& r) { r.addComponent<LoadingSceneManager>(); };
    }
    ~ShellFixture() override {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A new app on the same folders (what was stored survives, as across app starts).
    SimStorage& startApp() {
        app.reset();
        storage.reset();
        app = std::make_unique<App>();
        storage = std::make_unique<SimStorage>(installSimStorage(*app, root));
        app->setSceneSource(std::make_unique<CodeSceneSource>(scenes));
        return *storage;
    }
    void tick(int frames) {
        for (int i = 0; i < frames; ++i) app->tick(1.0 / 60);
    }
    // Frames until `done` holds, at most `limit`; the number run.
    int tickUntil(const std::function<bool()>& done, int limit = 2000) {
        int n = 0;
        while (!done() && n < limit) {
            tick(1);
            ++n;
        }
        return n;
    }
    int logCount(const std::string& text) const {
        int n = 0;
        for (const auto& l : app->log().lines()) n += l.text == text;
        return n;
    }
    void writeFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path root;
    std::map<std::string, CodeSceneSource::Builder> scenes;
    std::unique_ptr<App> app;
    std::unique_ptr<SimStorage> storage;
};

}  // namespace arbook::testing
