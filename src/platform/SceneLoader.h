#pragma once
// Builds scenes from scene files (docs/scene-format.md). A scene is built whole, detached from the
// app, and handed over only when it has no error: bad data never half-loads, and the scene that was
// running goes on. Every error names the file, the node path, the component field or binding, and
// what is wrong.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Book.h"

namespace arbook {

struct TypeInfo;

struct SceneProblems {
    std::vector<std::string> errors;
    // Things that load but will not work as meant (a reference the type needs left empty).
    std::vector<std::string> warnings;
    // Every file of the book the scene names, with where it is named ("file: node \"A\": Image.sprite"),
    // for tools that look inside the files (`arbook check`).
    struct AssetUse {
        std::string location;
        std::string path;
    };
    std::vector<AssetUse> assets;
    // When set, called for every component built, before the scene is handed over or dropped:
    // `location` is "file: node \"A/B\": Type"; tools read its fields here.
    std::function<void(Component&, const TypeInfo&, const std::string& location)> inspect;
    // Adds a warning at `location` (as the loader writes them).
    void warn(const std::string& location, const std::string& what) { warnings.push_back(location + ": " + what); }
};

class SceneLoader {
public:
    // Builds the scene file `file` (relative to the book) for `app`. Returns nullopt if there was any
    // error; `problems` then says why.
    static std::optional<StagedScene> stageFile(App& app, const Book& book, const std::string& file,
                                                SceneProblems& problems);
    // The same from text; `label` names the file in messages; `book` (may be null) checks assets.
    static std::optional<StagedScene> stageText(App& app, const Book* book, const std::string& label,
                                                const std::string& text, SceneProblems& problems);
};

// Loads the scenes of a book by their catalogue names, writing errors and warnings to the app's log.
class BookSceneSource : public SceneSource {
public:
    explicit BookSceneSource(Book book) : book_(std::move(book)) {}
    std::optional<StagedScene> stage(App& app, std::string_view name) override;
    const Book& book() const { return book_; }

private:
    Book book_;
};

// Sets one field of a component from text as a scenario or tool gives it: JSON (12, true, "text",
// [1, 2, 3], "@Canvas/Panel") or, if the text is not JSON, the text as a string. References are
// resolved against the app's scene. Returns false with `error` set when it does not fit.
bool setFieldFromText(App& app, Component& component, const std::string& field, const std::string& text,
                      std::string& error);

// The value of a field as JSON text (references as "@path").
std::optional<std::string> fieldText(Component& component, const std::string& field);

}  // namespace arbook
