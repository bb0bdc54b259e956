/*
 * Builds quad commands and searches a recorded list of drawing commands. The searches scan in
 * drawing order and return pointers into the list's own vector, so adding commands or destroying
 * the list can leave them dangling.
 */
#include "platform/ui/DisplayList.h"

namespace arbook {

DrawCommand DrawCommand::quad(const Node* node, const std::array<Vec2, 4>& corners, const Color& color) {
    // The single colour goes to all four corners, so blending across the quad leaves it flat.
    return quad(node, corners, {color, color, color, color});
}

DrawCommand DrawCommand::quad(const Node* node, const std::array<Vec2, 4>& corners, const std::array<Color, 4>& colors) {
    DrawCommand c;
    c.kind = Kind::Quad;
    c.node = node;
    c.corners = corners;
    c.colors = colors;
    return c;
}

void DisplayList::append(const DisplayList& other) {
    commands.insert(commands.end(), other.commands.begin(), other.commands.end());
}

std::vector<const DrawCommand*> DisplayList::ofKind(DrawCommand::Kind kind) const {
    std::vector<const DrawCommand*> out;
    for (const auto& c : commands) {
        if (c.kind == kind) out.push_back(&c);
    }
    return out;
}

std::vector<const DrawCommand*> DisplayList::drawnFor(const Node& node) const {
    std::vector<const DrawCommand*> out;
    for (const auto& c : commands) {
        if (c.node == &node) out.push_back(&c);
    }
    return out;
}

const DrawCommand* DisplayList::findText(std::string_view text) const {
    for (const auto& c : commands) {
        if (c.kind == DrawCommand::Kind::Text && c.text == text) return &c;
    }
    return nullptr;
}

// Replays the pushes and pops before the index, so a PushClip is not yet inside its own rectangle,
// while a PopClip still reports the one it ends. An index past the end gives the state after the
// last command.
std::optional<DrawClip> DisplayList::clipAt(std::size_t index) const {
    std::vector<DrawClip> stack;
    for (std::size_t i = 0; i < index && i < commands.size(); ++i) {
        if (commands[i].kind == DrawCommand::Kind::PushClip) stack.push_back(commands[i].clip);
        if (commands[i].kind == DrawCommand::Kind::PopClip && !stack.empty()) stack.pop_back();
    }
    if (stack.empty()) return std::nullopt;
    // The innermost rectangle is enough, as nested ones already lie within their outer ones.
    return stack.back();
}

}  // namespace arbook
