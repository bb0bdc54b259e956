/*
 * Reads a book's catalogue and limits what it may name. Once the JSON parses, open() goes on past
 * each error to gather them all, and returns a book only if it added none. Scene files are checked
 * by isContainedPath there, and later lookups go through resolve(), which applies the same test.
 * applySettings finally lays the book's settings beneath those already given.
 */
#include "platform/Book.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Settings.h"

namespace arbook {

bool isContainedPath(const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos) return false;
    const std::filesystem::path p(relative);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    int depth = 0;
    // Normalising first cancels inner climbs: "a/../b" becomes "b" and passes, while "a/../../x"
    // becomes "../x", whose first part takes the depth to -1.
    for (const auto& part : p.lexically_normal()) {
        const std::string s = part.string();
        if (s == "..") {
            if (--depth < 0) return false;
        } else if (s != "." && !s.empty()) {
            ++depth;
        }
    }
    // A path that comes down to the folder itself, such as "." or "a/..", ends at depth 0 and is
    // refused.
    return depth > 0;
}

bool isRunOnlySetting(const std::string& key) {
    // Folders the app writes into: a book that could name them could make the app write anywhere
    // (a login's autostart folder, say). They come from the platform or from the run's own options.
    return key == "data.folder" || key == "screenshots.dir" || key == "book.dir" || key == "book.name";
}

std::optional<Book> Book::open(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    const auto file = dir / "book.json";
    std::ifstream in(file);
    if (!in) {
        errors.push_back(file.string() + ": cannot be read (is " + dir.string() + " a book folder?)");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        errors.push_back(file.string() + ": not a JSON object");
        return std::nullopt;
    }
    Book book;
    book.dir_ = std::filesystem::absolute(dir).lexically_normal();
    // `errors` may already hold entries from the caller, so success is judged by whether the count
    // has grown.
    const std::size_t before = errors.size();
    // Leaves `out` as it was when the key is absent or of the wrong type; absence is an error only
    // for a required key.
    auto str = [&](const char* key, std::string& out, bool required) {
        if (!j.contains(key)) {
            if (required) errors.push_back(file.string() + ": \"" + key + "\" is missing");
            return;
        }
        if (!j[key].is_string()) {
            errors.push_back(file.string() + ": \"" + key + "\" must be a string");
            return;
        }
        out = j[key].get<std::string>();
    };
    str("name", book.name_, false);
    // A catalogue without a name takes the last part of the folder's path.
    if (book.name_.empty()) book.name_ = book.dir_.filename().string();
    str("firstScene", book.firstScene_, true);
    if (!j.contains("scenes") || !j["scenes"].is_object()) {
        errors.push_back(file.string() + ": \"scenes\" must be an object of scene name to file");
    } else {
        for (auto it = j["scenes"].begin(); it != j["scenes"].end(); ++it) {
            if (!it.value().is_string() || !isContainedPath(it.value().get<std::string>())) {
                errors.push_back(file.string() + ": scene \"" + it.key() + "\" must name a file inside the book");
                // Skips just this scene, so the remaining ones are still checked.
                continue;
            }
            book.scenes_[it.key()] = it.value().get<std::string>();
        }
    }
    if (j.contains("settings")) {
        if (!j["settings"].is_object()) {
            errors.push_back(file.string() + ": \"settings\" must be an object");
        } else {
            for (auto it = j["settings"].begin(); it != j["settings"].end(); ++it) {
                const auto& v = it.value();
                if (isRunOnlySetting(it.key())) {
                    errors.push_back(file.string() + ": setting \"" + it.key() +
                                     "\" cannot be set by a book: where the app writes its files comes from "
                                     "the platform or the person running it");
                    continue;
                }
                // Values are kept as text: a string as it stands, the number 1080 as "1080", true
                // as "true".
                if (v.is_string()) book.settings_[it.key()] = v.get<std::string>();
                else if (v.is_number() || v.is_boolean()) book.settings_[it.key()] = v.dump();
                else errors.push_back(file.string() + ": setting \"" + it.key() + "\" must be a string, number or bool");
            }
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "name" && it.key() != "firstScene" && it.key() != "scenes" && it.key() != "settings")
            errors.push_back(file.string() + ": unknown key \"" + it.key() + "\"");
    }
    // An empty name is passed over, since a missing or non-string firstScene has already been
    // reported by str(). A scene refused above is not in scenes_, so naming it here adds a second
    // error.
    if (!book.firstScene_.empty() && !book.scenes_.count(book.firstScene_))
        errors.push_back(file.string() + ": the first scene \"" + book.firstScene_ + "\" is not in \"scenes\"");
    if (errors.size() != before) return std::nullopt;
    return book;
}

std::string Book::sceneFile(const std::string& scene) const {
    auto it = scenes_.find(scene);
    return it == scenes_.end() ? std::string() : it->second;
}

void Book::applySettings(Settings& settings) const {
    for (const auto& [k, v] : settings_) {
        // A key already present wins, so values set before this call override the book's.
        if (!settings.find(k)) settings.set(k, v);
    }
    // These two are written whatever was there before.
    settings.set("book.dir", dir_.string());
    settings.set("book.name", name_);
}

std::optional<std::filesystem::path> Book::resolve(const std::string& relative) const {
    if (!isContainedPath(relative)) return std::nullopt;
    return dir_ / std::filesystem::path(relative).lexically_normal();
}

bool Book::hasFile(const std::string& relative) const {
    const auto p = resolve(relative);
    // With an error code, a file system failure gives false instead of an exception; `p` is tested
    // first, so a refused path is never dereferenced.
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

}  // namespace arbook
