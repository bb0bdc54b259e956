#pragma once
// A book: a folder with a catalogue file "book.json" naming its scenes, its first scene and its
// settings, beside the scene files and assets it uses.
//
//   { "name": "demo", "firstScene": "Start",
//     "scenes": { "Start": "scenes/start.json", "Loading": "scenes/loading.json" },
//     "settings": { "screen.width": "1080" } }

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace arbook {

class Settings;

class Book {
public:
    // Reads DIR/book.json; on failure returns nullopt and appends the reasons to `errors`.
    static std::optional<Book> open(const std::filesystem::path& dir, std::vector<std::string>& errors);

    const std::filesystem::path& dir() const { return dir_; }
    const std::string& name() const { return name_; }
    const std::string& firstScene() const { return firstScene_; }
    const std::map<std::string, std::string>& scenes() const { return scenes_; }
    // The scene file of a scene, relative to the book folder; empty for an unknown name.
    std::string sceneFile(const std::string& scene) const;
    const std::map<std::string, std::string>& settings() const { return settings_; }
    // Copies the book's settings into `settings` (keys already there are kept) and sets "book.dir"
    // and "book.name".
    void applySettings(Settings& settings) const;

    // Whether `relative` names a file inside the book; absolute paths and paths that climb out
    // ("..") are refused.
    bool hasFile(const std::string& relative) const;
    // The absolute path of a file of the book, or nullopt when `relative` is unsafe.
    std::optional<std::filesystem::path> resolve(const std::string& relative) const;

private:
    std::filesystem::path dir_;
    std::string name_;
    std::string firstScene_;
    std::map<std::string, std::string> scenes_;
    std::map<std::string, std::string> settings_;
};

// True for a setting that only the platform or the person running the app may give ("data.folder",
// "screenshots.dir", and "book.dir"/"book.name", which the book is told): a book setting it is an error.
bool isRunOnlySetting(const std::string& key);

// True for a relative path that stays inside its folder ("a/b.json"; not "/x", "../x", "a/../../x").
bool isContainedPath(const std::string& relative);

}  // namespace arbook
