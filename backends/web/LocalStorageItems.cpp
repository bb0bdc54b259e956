/*
 * Reads, writes and lists string items in the browser's localStorage. The script functions catch
 * what the browser throws and return 0 or an empty text instead. Strings come back as malloc'd
 * UTF-8 buffers that taken() copies and frees, so each may be passed to it once.
 */
#include "backends/web/LocalStorageItems.h"

#include <emscripten.h>

#include <cstdlib>

namespace arbook {

namespace {

// clang-format off
EM_JS(char*, webStorageGet, (const char* name), {
    let value = null;
    try { value = window.localStorage.getItem(UTF8ToString(name)); } catch (e) { value = null; }
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(int, webStorageSet, (const char* name, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(name), UTF8ToString(value)); return 1; } catch (e) { return 0; }
});

// Removing a name that is not there does not throw, so it counts as success.
EM_JS(int, webStorageRemove, (const char* name), {
    try { window.localStorage.removeItem(UTF8ToString(name)); return 1; } catch (e) { return 0; }
});

// The names under `prefix`, each followed by a newline (the store's names hold none).
EM_JS(char*, webStorageNames, (const char* prefix), {
    const p = UTF8ToString(prefix);
    let text = "";
    try {
        const s = window.localStorage;
        for (let i = 0; i < s.length; i++) {
            const k = s.key(i);
            if (k !== null && k.startsWith(p) && k.indexOf("\n") < 0) text += k + "\n";
        }
    } catch (e) { text = ""; }
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

std::string taken(char* text) {
    std::string s(text);
    std::free(text);
    return s;
}

}  // namespace

std::optional<std::string> LocalStorageItems::get(const std::string& name) const {
    char* value = webStorageGet(name.c_str());
    // Null stands for a missing item or a store that cannot be read; an item holding an empty
    // string comes back as an empty string, not as nullopt.
    if (!value) return std::nullopt;
    return taken(value);
}

bool LocalStorageItems::set(const std::string& name, const std::string& value) {
    return webStorageSet(name.c_str(), value.c_str()) != 0;
}

bool LocalStorageItems::remove(const std::string& name) { return webStorageRemove(name.c_str()) != 0; }

std::vector<std::string> LocalStorageItems::names(const std::string& prefix) const {
    const std::string all = taken(webStorageNames(prefix.c_str()));
    std::vector<std::string> out;
    // For "a\nb\n" the newlines at 1 and 3 give "a" and "b", and start ends at 4, the size of the
    // text.
    for (std::size_t start = 0; start < all.size();) {
        const auto end = all.find('\n', start);
        if (end == std::string::npos) break;
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace arbook
