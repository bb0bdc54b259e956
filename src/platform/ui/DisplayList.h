#pragma once
// What a frame's 2D drawing is made of: a list of drawing primitives in screen pixels (origin
// bottom-left, y up), drawn in list order, each over the ones before it. The platform builds it
// (the UI: uiDisplayList in UiDrawing.h; the immediate-mode GUI: guiDisplayList in
// platform/gui/GuiDrawing.h); a backend only rasterises it, and a headless recorder keeps it so that
// tests can check what was drawn. docs/ui-drawing.md describes the list and its order.
//
// Primitives:
// - Quad: four corners (bottom-left, bottom-right, top-right, top-left of the shape before it was
//   turned), each with its colour; colours blend across the quad (soft edges fade this way). A
//   triangle is a quad with two equal corners.
// - Picture: a quad showing a picture file of the book, multiplied by a tint, with a texture
//   coordinate per corner (t = 0 is the picture's top row). A picture that cannot be loaded is drawn
//   as a quad of its tint.
// - Text: a run of UTF-8 text shaped, wrapped to its rectangle's width and aligned in it, in one
//   font, size and colour; optionally with a caret after its end.
// - PushClip / PopClip: what is drawn between them is clipped to the rectangle of the push. Pushes
//   nest; each push's rectangle already lies inside the one it nests in.
//
// Colours are as drawn, opacities (CanvasGroups, a switched-off widget's fading) applied.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FieldTraits.h"
#include "platform/Math.h"
#include "platform/ui/ScreenFrame.h"
#include "platform/ui/TextAlign.h"

namespace arbook {

class Node;

// An unturned screen rectangle.
struct DrawClip {
    Vec2 min{0, 0}, max{0, 0};
    friend bool operator==(const DrawClip&, const DrawClip&) = default;
};

// The caret of an input field that has the focus: a bar `width` pixels wide, `gap` pixels after the
// end of the text's last line, from the line's lowest descent to its ascender.
struct DrawCaret {
    Color color{1, 1, 1, 1};
    float width = 2;
    float gap = 1;
    friend bool operator==(const DrawCaret&, const DrawCaret&) = default;
};

struct DrawCommand {
    enum class Kind { Quad, Picture, Text, PushClip, PopClip };
    Kind kind = Kind::Quad;
    // The UI element this was drawn for; nullptr for the immediate-mode GUI and for clip pops.
    // Valid until the scene changes.
    const Node* node = nullptr;

    // Quad, Picture: screen corners, bottom-left, bottom-right, top-right, top-left.
    std::array<Vec2, 4> corners{};
    // Quad: the colour at each corner.
    std::array<Color, 4> colors{};
    // Picture: the tint. Text: the colour of the glyphs.
    Color color{1, 1, 1, 1};
    // Picture: the file, and the picture's texture coordinate at each corner.
    AssetPath picture;
    std::array<Vec2, 4> uv{};

    // Text: its rectangle (possibly turned), the text, its font (empty: the UI's font), size in
    // pixels, alignment, whether it wraps to the rectangle's width, and a caret after it.
    ScreenFrame frame;
    std::string text;
    AssetPath font;
    int fontSize = 14;
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wrap = true;
    std::optional<DrawCaret> caret;

    // PushClip: the rectangle drawing is clipped to until the matching PopClip.
    DrawClip clip;

    // A quad of one colour.
    static DrawCommand quad(const Node* node, const std::array<Vec2, 4>& corners, const Color& color);
    static DrawCommand quad(const Node* node, const std::array<Vec2, 4>& corners, const std::array<Color, 4>& colors);
};

// A frame's drawing primitives, in drawing order.
class DisplayList {
public:
    std::vector<DrawCommand> commands;

    void add(DrawCommand command) { commands.push_back(std::move(command)); }
    // Appends every command of `other` after this list's.
    void append(const DisplayList& other);
    std::size_t size() const { return commands.size(); }
    bool empty() const { return commands.empty(); }

    // --- for checks of what was drawn ---
    // The commands of one kind, in order.
    std::vector<const DrawCommand*> ofKind(DrawCommand::Kind kind) const;
    // The commands drawn for `node`, in order.
    std::vector<const DrawCommand*> drawnFor(const Node& node) const;
    // The first text run showing exactly `text`, or nullptr.
    const DrawCommand* findText(std::string_view text) const;
    // The clip rectangle in force at command `index` (nullopt: none).
    std::optional<DrawClip> clipAt(std::size_t index) const;
};

}  // namespace arbook
