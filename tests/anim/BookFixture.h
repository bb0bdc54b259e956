#pragma once
// A test app with a book folder of its own (a fresh temporary directory, removed afterwards) into
// which a test writes the asset files it needs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/App.h"

namespace arbook::testing {

class BookFixture : public ::testing::Test {
protected:
    BookFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "arbook-anim-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        app.settings().set("book.dir", dir.string());
    }
    ~BookFixture() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes `text` to the book file `relative`, making its folders.
    void write(const std::string& relative, const std::string& text) {
        const auto file = dir / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void tick(int frames, double dt = 0.25) {
        for (int i = 0; i < frames; ++i) app.tick(dt);
    }
    bool logged(const std::string& text, LogLevel level = LogLevel::Error) {
        return app.log().contains(text, level);
    }
    int count(const std::string& text, LogLevel level = LogLevel::Error) {
        int n = 0;
        for (const auto& l : app.log().lines())
            n += l.level == level && l.text.find(text) != std::string::npos;
        return n;
    }

    std::filesystem::path dir;
    App app;
};

}  // namespace arbook::testing
