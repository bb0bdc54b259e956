#pragma once
// Where a UI element lies on the screen: a rectangle placed relative to its parent's rectangle.
//
// Layout (see README.md in this directory):
// - The element's pivot lies `anchoredPosition` pixels from its anchor point along the parent's
//   (possibly turned) axes; the rectangle has `size` and is turned by `rotation` degrees
//   counter-clockwise more than its parent. The anchor point is the parent's pivot, or, on each axis
//   where `anchor` is 0 or more, the point at that fraction of the parent's rectangle (so an element
//   anchored to its parent's top edge keeps its distance from that edge on screens of any shape).
// - The parent's rectangle is that of the nearest ancestor node with a RectTransform; a node without
//   one passes its parent's rectangle through. Above everything is the screen, pivot at its centre.
// - A root canvas (a node with a Canvas and no Canvas above it) always covers the whole screen; a
//   RectTransform on that node is not used. Below it, positions and sizes are layout pixels, drawn
//   at the canvas's scale factor (Canvas.h): reference pixels of the book's screen.
// - Screen pixels, origin at the bottom-left corner, y up; the screen's size is the Screen's
//   (platform/Screen.h), the one the renderer draws and the pointer input maps onto.
// The node's own 3D transform plays no part in UI layout, hit-testing or 2D overlaps.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/ui/ScreenFrame.h"

namespace arbook {

class App;
class Canvas;
class Settings;

class RectTransform : public Component {
public:
    Vec2 anchoredPosition{0, 0};  // offset of the pivot from the anchor point, in the parent's axes
    // The anchor point as a fraction of the parent's rectangle from its bottom-left corner ((0.5, 1)
    // the middle of its top edge); a part below 0 (the default): the parent's pivot on that axis.
    Vec2 anchor{-1, -1};
    Vec2 size{100, 100};          // width and height in pixels
    Vec2 pivot{0.5f, 0.5f};       // the pivot as a fraction of the size, from the bottom-left corner
    float rotation = 0;           // degrees, counter-clockwise, relative to the parent

    // The screen size the settings give ("screen.width", "screen.height"); unusable values (not a
    // number, below 1) take the defaults 1080 and 1920. The book's reference resolution.
    static Vec2 screenSize(const Settings& settings);
    // The size of the app's screen now: the Screen's, or the settings' before there is one.
    static Vec2 screenSize(const App& app);
    // The whole screen as the frame of a root canvas: its elements drawn at the canvas's scale.
    static ScreenFrame canvasFrame(const Canvas& canvas);
    // The rectangle of any node: its own when it has a RectTransform, else the one it passes through.
    static ScreenFrame frameOf(const Node& node);
    // The rectangle that a RectTransform on `node` would be placed in.
    static ScreenFrame parentFrameOf(const Node& node);

    // This element's rectangle when its parent's rectangle is `parent`.
    ScreenFrame placeIn(const ScreenFrame& parent) const;
    // Local offset, in screen pixels, from the parent's pivot to this element's anchor point.
    Vec2 anchorOffset(const ScreenFrame& parent) const;

    // This element's rectangle on the screen now.
    ScreenFrame frame() const { return frameOf(node()); }
    // Screen position of the pivot; setting it changes anchoredPosition so that the pivot lands there
    // (screen offsets become layout pixels at the canvas's scale).
    Vec2 screenPosition() const { return frame().origin; }
    void setScreenPosition(Vec2 screen);
    // Rotation relative to the screen, degrees; setting it changes `rotation`.
    float screenRotation() const { return frame().rotation; }
    void setScreenRotation(float degrees);
    // Moves the element by a screen-space offset.
    void moveOnScreen(Vec2 delta);
    // Whether a screen point lies on the element's rectangle (edges included).
    bool contains(Vec2 screen) const { return frame().contains(screen); }

    // Re-parents the node (nullptr: a scene root) keeping the element where it is on the screen,
    // position and rotation; its 3D local transform is left as it was. False, with nothing changed,
    // when the node refuses the parent (one inside its own subtree).
    bool setParentKeepingScreenPose(Node* parent);
};

}  // namespace arbook
