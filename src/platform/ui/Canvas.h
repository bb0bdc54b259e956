#pragma once
// The root of a screen-space UI: the elements below it are drawn and take the pointer.
//
// A root canvas (no Canvas above it) covers the whole screen. Root canvases are stacked by
// `sortOrder` (higher on top), equal orders by scene order (later on top). A Canvas below another one
// is drawn in its parent canvas's order, as part of it; switching it off hides its subtree. A
// switched-off canvas (setEnabled(false)) draws nothing and takes no pointer.
//
// Scaling: a root canvas lays its elements out in reference pixels, those of the screen the book was
// made for, and draws them `scaleFactor()` screen pixels each (README.md in this directory):
// - `ConstantPixelSize`: one reference pixel is one screen pixel, whatever the screen.
// - `ScaleWithScreenSize` (the default): the factor follows the screen's size against
//   `referenceResolution` (empty: the book's settings "screen.width" and "screen.height"), as
//   `screenMatchMode` says:
//   - `Expand` (the default): the smaller of the two ratios, so the whole reference area is on
//     every screen (with room to spare along one side when the aspect differs);
//   - `Shrink`: the larger ratio, so the reference area fills the screen (and overflows one side);
//   - `MatchWidthOrHeight`: a blend of the width ratio (matchWidthOrHeight 0) and the height ratio
//     (1), taken on a logarithmic scale so that halving one side and doubling the other cancel out.
// A nested canvas uses its root canvas's factor.

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class Settings;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class CanvasMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
public:
    int sortOrder = 0;  // root canvases with higher orders lie on top
    // The camera node that draws this canvas and through which it takes touches; empty: drawn over
    // everything, straight on the screen. A node reference, so that the UI does not depend on the
    // camera component's kind.
    Ref<Node> camera;
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{0, 0};  // reference pixels; a side below 1: the book's screen setting
    CanvasMatchMode screenMatchMode = CanvasMatchMode::Expand;
    float matchWidthOrHeight = 0;  // MatchWidthOrHeight only: 0 the width, 1 the height, between a blend

    // The root canvas that `node` belongs to (the Canvas highest above it, or on it), or nullptr.
    static Canvas* rootCanvasOf(const Node& node);
    // Whether this canvas has no Canvas above it.
    bool isRoot() const;
    // Bound operation: switches the canvas on or off.
    void setCanvasEnabled(bool on) { setEnabled(on); }

    // The reference resolution in use: the field, or the book's screen settings where it is unset.
    Vec2 referenceSize(const Settings& settings) const;
    // Screen pixels per reference pixel on a screen of `screen` pixels; always finite and above 0.
    float scaleFactor(Vec2 screen, const Settings& settings) const;
};

}  // namespace arbook

ARBOOK_ENUM(arbook::CanvasScaleMode, {"ConstantPixelSize", "ScaleWithScreenSize"});
ARBOOK_ENUM(arbook::CanvasMatchMode, {"MatchWidthOrHeight", "Expand", "Shrink"});
