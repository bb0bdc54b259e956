/*
 * Walks a slash-separated path down from the app's root nodes, one part per level, reading each
 * part as a child position or as a name.
 */
#include "runner/NodePath.h"

#include <charconv>
#include <vector>

#include "platform/App.h"

namespace arbook {

namespace {

// The k of "[k]", or -1 for a part that is a name.
long position(const std::string& part) {
    // A part such as "[x]", "[]" or "[-1]" gives -1 and is then looked up as a name.
    if (part.size() < 3 || part.front() != '[' || part.back() != ']') return -1;
    long k = -1;
    const char* first = part.data() + 1;
    const char* last = part.data() + part.size() - 1;
    auto [end, ec] = std::from_chars(first, last, k);
    return ec == std::errc() && end == last && k >= 0 ? k : -1;
}

}  // namespace

Node* nodeByIndexedPath(App& app, const std::string& path) {
    std::vector<Node*> level = app.roots();
    Node* at = nullptr;
    std::size_t begin = 0;
    // With <= an empty path or a trailing slash still yields one last empty part, which only a
    // node with an empty name matches.
    while (begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(begin, end - begin);
        const long k = position(part);
        Node* next = nullptr;
        if (k >= 0) {
            if (static_cast<std::size_t>(k) < level.size()) next = level[static_cast<std::size_t>(k)];
        } else {
            for (Node* n : level) {
                // Among siblings of the same name the first wins; a position reaches the others.
                if (n->name() == part) {
                    next = n;
                    break;
                }
            }
        }
        if (!next) return nullptr;
        at = next;
        level = at->children();
        begin = end + 1;
    }
    return at;
}

}  // namespace arbook
