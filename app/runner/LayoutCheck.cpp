/*
 * Examines the UI of a running app as it would be drawn and returns one sentence for each problem
 * found. It works on two lists taken when the check starts: the UI's draw items, for controls, and
 * the display list, for the texts, pictures and quads that really get drawn. Controls are examined
 * first and the pointer-sensitive ones remembered, then each visible text is tested for position,
 * size, fit and contrast, and last the remembered controls are compared pairwise for overlap.
 * Content hidden by a scroll view or a clip is passed over, so scrolled-away items do not count as
 * problems.
 */
#include "runner/LayoutCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include "backends/sdl/RgbaImage.h"
#include "backends/sdl/text/AssetFiles.h"
#include "backends/sdl/text/FontLibrary.h"
#include "backends/sdl/text/SpriteCache.h"
#include "backends/sdl/text/TextLayout.h"
#include "platform/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DisplayList.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawing.h"
#include "platform/ui/UiTree.h"

namespace arbook {

namespace {

// Half a pixel of slack for rounding at the screen's edges.
constexpr float kEdge = 0.5f;

// Undoes the sRGB transfer curve, linear near black and a power above it, because luminance has to
// be summed from linear light. Input outside 0 to 1 is clamped first.
float linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The weights add up to 1, so white gives 1 and black 0.
float luminance(float r, float g, float b) { return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b); }

std::string describe(const Node& n) { return "\"" + n.path() + "\""; }

std::string box(Vec2 lo, Vec2 hi) {
    std::ostringstream s;
    s << "(" << std::lround(lo.x) << "," << std::lround(lo.y) << ")-(" << std::lround(hi.x) << "," << std::lround(hi.y) << ")";
    return s.str();
}

// A control that is switched off, itself or through its parents, does not count.
bool isControl(const Node& n) {
    for (auto* s : n.getComponents<Selectable>()) {
        if (s->isActiveAndEnabled()) return true;
    }
    return false;
}

// A node counts as inside itself, so a label drawn by the button's own node is found too.
bool inside(const Node& child, const Node& ancestor) {
    for (const Node* p = &child; p; p = p->parent()) {
        if (p == &ancestor) return true;
    }
    return false;
}

// Recognises a list either by an item component or by the node name "Dropdown List", on the node
// or anywhere above it.
bool inDropdownList(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        if (p->getComponent<DropdownItem>() || p->name() == "Dropdown List") return true;
    }
    return false;
}

// The part of the screen that the scroll views above `n` leave visible; false when nothing is.
bool visibleArea(const Node& n, Vec2& lo, Vec2& hi, Vec2 screen) {
    // Starts with the whole screen and intersects it with the bounds of each active scroll view
    // above. Views spanning x 100 to 500 and 300 to 900 leave 300 to 500. The walk begins at the
    // parent, so a scroll view does not clip itself.
    lo = {0, 0};
    hi = screen;
    for (const Node* p = n.parent(); p; p = p->parent()) {
        const auto* scroll = p->getComponent<ScrollRect>();
        const auto* paged = p->getComponent<PagedScrollView>();
        if (!(scroll && scroll->isActiveAndEnabled()) && !(paged && paged->isActiveAndEnabled())) continue;
        // Uses the upright bounding box, so a rotated view counts with its full bounds.
        const ScreenFrame view = RectTransform::frameOf(*p);
        lo = glm::max(lo, view.boundsMin());
        hi = glm::min(hi, view.boundsMax());
    }
    return hi.x > lo.x && hi.y > lo.y;
}

// Serves one check: the lists are fetched in the constructor and problems_ only grows, so a second
// run() would report everything twice. The options are held by reference and must outlive the
// object.
class Checker {
public:
    Checker(App& app, const LayoutCheckOptions& options)
        : app_(app), options_(options), screen_(RectTransform::screenSize(app)), items_(UiTree::drawList(app)),
          list_(uiDisplayList(app)) {}

    std::vector<std::string> run() {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const UiDrawItem& item = items_[i];
            // An item this faint can't be seen, so it is left out of the control checks.
            if (item.alpha <= 0.01f) continue;
            Vec2 lo, hi;
            const bool clipped = !visibleArea(*item.node, lo, hi, screen_);
            const ScreenFrame& f = item.frame;
            // Touching edges count as outside. When a scroll view has narrowed the area, an item
            // outside it is skipped as scrolled away. When the area is still the full screen, the
            // item stays in, so that checkControl can report it as off the screen.
            const bool outsideView = clipped || f.boundsMax().x <= lo.x || f.boundsMin().x >= hi.x ||
                                     f.boundsMax().y <= lo.y || f.boundsMin().y >= hi.y;
            // What a scroll view hides on purpose is not looked at.
            if (outsideView && !clipped && (lo != Vec2(0, 0) || hi != screen_)) continue;
            if (clipped) continue;
            if (isControl(*item.node)) checkControl(i);
        }
        // Texts as they are drawn: the display list's text runs, in drawing order.
        for (std::size_t k = 0; k < list_.commands.size(); ++k) {
            const DrawCommand& run = list_.commands[k];
            // Runs without a node can't be named in a message, and empty or nearly transparent
            // ones show nothing.
            if (run.kind != DrawCommand::Kind::Text || !run.node || run.text.empty() || run.color.a <= 0.01f) continue;
            if (hiddenByClip(k, run.frame)) continue;
            checkText(k, run);
        }
        // Has to follow the first loop, which fills controls_.
        checkOverlaps();
        return problems_;
    }

private:
    // With the half pixel of slack, a right edge at 1080.4 on a screen 1080 wide passes, and one
    // at 1080.6 does not.
    bool offScreen(const ScreenFrame& f) const {
        const Vec2 lo = f.boundsMin(), hi = f.boundsMax();
        return lo.x < -kEdge || lo.y < -kEdge || hi.x > screen_.x + kEdge || hi.y > screen_.y + kEdge;
    }
    std::string where(const ScreenFrame& f) const {
        std::ostringstream s;
        s << box(f.boundsMin(), f.boundsMax()) << " on a " << screen_.x << "x" << screen_.y << " screen";
        return s.str();
    }

    void checkControl(std::size_t i) {
        const UiDrawItem& item = items_[i];
        const Node& n = *item.node;
        if (offScreen(item.frame)) problems_.push_back("control " + describe(n) + " lies off the screen: " + where(item.frame));
        if (n.getComponent<Button>() && !hasLabel(n)) problems_.push_back("button " + describe(n) + " has no visible label");
        if (const auto* field = n.getComponent<InputField>(); field && !field->textComponent)
            problems_.push_back("input field " + describe(n) + " has no text component: what is typed does not show");
        if (const auto* drop = n.getComponent<Dropdown>(); drop && !drop->captionText)
            problems_.push_back("dropdown " + describe(n) + " has no caption text: its value does not show");
        // Only controls that can receive the pointer take part in the overlap check. They are
        // added in drawing order, and checkOverlaps relies on that.
        if (item.raycastable) controls_.push_back(i);
    }

    // A label is what is drawn for the button or inside it: a text run that shows something, or a
    // picture (an icon).
    bool hasLabel(const Node& button) const {
        // Looks at what is drawn and not at the components present, so a text that is empty or
        // nearly transparent does not count as a label.
        for (const DrawCommand& c : list_.commands) {
            if (!c.node || !inside(*c.node, button)) continue;
            if (c.kind == DrawCommand::Kind::Text && !c.text.empty() && c.color.a > 0.1f) return true;
            if (c.kind == DrawCommand::Kind::Picture && !c.picture.empty() && c.color.a > 0.1f) return true;
        }
        return false;
    }

    // Whether the clip in force at command `k` hides all of `frame`.
    bool hiddenByClip(std::size_t k, const ScreenFrame& frame) const {
        // Without a clip nothing is hidden. A frame that merely touches the clip's edge shows no
        // pixel and counts as hidden.
        const auto clip = list_.clipAt(k);
        if (!clip) return false;
        const Vec2 lo = frame.boundsMin(), hi = frame.boundsMax();
        return hi.x <= clip->min.x || lo.x >= clip->max.x || hi.y <= clip->min.y || lo.y >= clip->max.y;
    }

    void checkText(std::size_t k, const DrawCommand& run) {
        const Node& n = *run.node;
        const std::string name = "text " + describe(n) + " (\"" + run.text.substr(0, 40) + "\")";
        if (offScreen(run.frame)) problems_.push_back(name + " lies off the screen: " + where(run.frame));
        // The size the book gave, in layout pixels (the run's is in screen pixels, scaled).
        if (const auto* text = n.getComponent<Text>()) {
            // This width comes from the settings and not from the live screen, so the verdict does
            // not change with the window. The minimum is given for a width of 1080 and scales with
            // it: 24 px there becomes 16 px for a book 720 wide.
            const float refWidth = RectTransform::screenSize(app_.settings()).x;
            const float minSize = options_.minFontSize * refWidth / 1080.0f;
            // The small addition keeps a size exactly at the minimum from failing through
            // rounding.
            if (static_cast<float>(text->fontSize) + 1e-3f < minSize) {
                std::ostringstream s;
                s << name << " is " << text->fontSize << " px, under " << minSize << " px at the book's width";
                problems_.push_back(s.str());
            }
        }
        checkFit(run, name);
        checkContrast(k, run, name);
    }

    // Lays the text out again with the run's own font size, wrapping and box, and compares the
    // space it needs with its rectangle.
    void checkFit(const DrawCommand& run, const std::string& name) {
        const int px = std::max(1, run.fontSize);
        std::vector<std::string> preferred;
        // The text's own font comes first, if the book has the file, and the UI font from the
        // settings follows as fallback.
        if (auto file = bookAssetFile(app_.settings(), run.font.path)) preferred.push_back(file->string());
        preferred.push_back(uiFontSetting(app_.settings()));
        const auto chain = fonts_.chain(preferred, px);
        // Without a usable font nothing can be measured, so the fit is not judged.
        if (chain.empty()) return;
        // Measured along the text's own axes, so a rotated text is compared with its real width
        // and height and not with its larger bounding box.
        const Vec2 size = run.frame.localMax() - run.frame.localMin();
        TextLayoutOptions o;
        o.box = size;
        o.wrap = run.wrap;
        const LaidOutText laid = layoutText(run.text, chain, o);
        const float needed = laid.lineHeight * static_cast<float>(laid.lines.size());
        float widest = 0;
        for (const auto& line : laid.lines) widest = std::max(widest, line.width);
        // One pixel of excess is tolerated. Three lines of 20 px need 60 px, which is reported for
        // a rectangle 50 px high but not for one 59 px high.
        if (needed > size.y + 1 || widest > size.x + 1) {
            std::ostringstream s;
            s << name << " does not fit its " << std::lround(size.x) << "x" << std::lround(size.y) << " rectangle: it needs "
              << std::lround(widest) << "x" << std::lround(needed) << " (" << laid.lines.size() << " line(s) at " << px
              << " px)";
            problems_.push_back(s.str());
        }
    }

    // The mean colour of a sprite (alpha-weighted), white when it cannot be read.
    Color spriteMean(const std::string& path) {
        // Results are cached by path, including the white used for an unreadable file, so each
        // picture is read at most once per check.
        if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
        Color mean{1, 1, 1, 1};
        if (auto file = bookAssetFile(app_.settings(), path)) {
            RgbaImage image;
            std::string error;
            if (readPng(*file, image, error) && !image.empty()) {
                double r = 0, g = 0, b = 0, a = 0;
                // Four bytes per pixel, RGBA. Weighting by alpha keeps the invisible colour of
                // transparent pixels out of the mean.
                for (std::size_t p = 0; p + 3 < image.bytes.size(); p += 4) {
                    const double w = image.bytes[p + 3] / 255.0;
                    r += image.bytes[p] / 255.0 * w;
                    g += image.bytes[p + 1] / 255.0 * w;
                    b += image.bytes[p + 2] / 255.0 * w;
                    a += w;
                }
                // Colour is divided by the summed alpha, but alpha by the number of pixels. A
                // picture that is half opaque red and half transparent gives pure red with alpha
                // 0.5.
                const double count = static_cast<double>(image.bytes.size() / 4);
                if (a > 0) mean = {static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a),
                                   static_cast<float>(a / count)};
            }
        }
        sprites_[path] = mean;
        return mean;
    }

    // Whether `p` lies inside the (convex, possibly degenerate) quad.
    static bool inQuad(const std::array<Vec2, 4>& c, Vec2 p) {
        // The cross product tells on which side of an edge the point lies. Inside a convex quad
        // the side is the same for each edge, whichever way the corners run, so the first sign
        // found is the reference and a differing one means outside. Edges of no length and points
        // practically on an edge's line decide nothing and are skipped.
        float sign = 0;
        for (int e = 0; e < 4; ++e) {
            const Vec2 a = c[e], b = c[(e + 1) % 4];
            if (a == b) continue;
            const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
            if (std::abs(cross) < 1e-4f) continue;
            if (sign == 0) sign = cross;
            else if ((cross > 0) != (sign > 0)) return false;
        }
        return true;
    }

    // What the text run `k` is drawn over, at its centre: the quads and pictures drawn before it
    // there, blended in order over black (the camera picture or the clear colour).
    void checkContrast(std::size_t k, const DrawCommand& run, const std::string& name) {
        // One point stands for the whole run, so a background that changes along the text is
        // judged at its middle.
        const Vec2 at = run.frame.center();
        Color bg{0, 0, 0, 1};
        // Commands after k are painted over the text and not behind it, so the loop stops there.
        for (std::size_t j = 0; j < k; ++j) {
            const DrawCommand& c = list_.commands[j];
            if (c.kind != DrawCommand::Kind::Quad && c.kind != DrawCommand::Kind::Picture) continue;
            if (!inQuad(c.corners, at)) continue;
            // A shape that covers the point but is clipped away there adds nothing to the
            // background.
            if (const auto clip = list_.clipAt(j);
                clip && (at.x < clip->min.x || at.x > clip->max.x || at.y < clip->min.y || at.y > clip->max.y))
                continue;
            Color col = c.color;
            if (c.kind == DrawCommand::Kind::Quad) {
                col = {0, 0, 0, 0};
                // The mean of the four corner colours stands for a gradient quad, wherever in it
                // the text lies.
                for (const Color& q : c.colors) col = {col.r + q.r / 4, col.g + q.g / 4, col.b + q.b / 4, col.a + q.a / 4};
            } else if (!c.picture.empty()) {
                // The command's colour tints the picture, so the two are multiplied, alpha
                // included.
                const Color m = spriteMean(c.picture.path);
                col = {col.r * m.r, col.g * m.g, col.b * m.b, col.a * m.a};
            }
            const float a = std::clamp(col.a, 0.0f, 1.0f);
            // Ordinary blending over an opaque result: white at alpha 0.5 over black leaves 0.5 in
            // each channel, and the next shape is blended over that.
            bg = {col.r * a + bg.r * (1 - a), col.g * a + bg.g * (1 - a), col.b * a + bg.b * (1 - a), 1};
        }
        const float a = std::clamp(run.color.a, 0.0f, 1.0f);
        // The text is blended over its background too, so a half-transparent text gets the weaker
        // contrast it really shows.
        const Color fg{run.color.r * a + bg.r * (1 - a), run.color.g * a + bg.g * (1 - a), run.color.b * a + bg.b * (1 - a), 1};
        const float ratio = contrastRatio(fg.r, fg.g, fg.b, bg.r, bg.g, bg.b);
        if (ratio < options_.minContrast) {
            std::ostringstream s;
            s.precision(3);
            s << name << " has a contrast of " << ratio << ":1 against what is behind it (under " << options_.minContrast
              << ":1)";
            problems_.push_back(s.str());
        }
    }

    // Whether an element drawn after `lower` and before `upper` takes the pointer over `lower`'s
    // centre: a panel laid over the lower control on purpose.
    bool coveredBetween(std::size_t lower, std::size_t upper) const {
        // Looks strictly between the two in drawing order and at the lower control's centre alone.
        // When something there already takes the pointer, the upper control is not what blocks the
        // lower one, and the pair is not reported.
        const Vec2 c = items_[lower].frame.center();
        for (std::size_t k = lower + 1; k < upper; ++k) {
            const UiDrawItem& it = items_[k];
            if (inside(*it.node, *items_[lower].node)) continue;  // the lower control's own parts
            if (it.raycastable && UiTree::takesPointer(*it.node) && it.frame.contains(c)) return true;
        }
        return false;
    }

    void checkOverlaps() {
        // Each pair is visited once with the earlier drawn control first, so `lo` lies beneath
        // `hi`.
        for (std::size_t a = 0; a < controls_.size(); ++a) {
            for (std::size_t b = a + 1; b < controls_.size(); ++b) {
                const UiDrawItem& lo = items_[controls_[a]];
                const UiDrawItem& hi = items_[controls_[b]];
                // A control nested in another overlaps it by construction, and one in a dropdown
                // list may lie over its neighbours, so neither pair is compared.
                if (inside(*lo.node, *hi.node) || inside(*hi.node, *lo.node)) continue;
                if (inDropdownList(*lo.node) || inDropdownList(*hi.node)) continue;
                if (!ScreenFrame::overlap(lo.frame, hi.frame, 1.0f)) continue;
                if (coveredBetween(controls_[a], controls_[b])) continue;
                problems_.push_back("controls " + describe(*lo.node) + " and " + describe(*hi.node) + " overlap: " +
                                    box(lo.frame.boundsMin(), lo.frame.boundsMax()) + " and " +
                                    box(hi.frame.boundsMin(), hi.frame.boundsMax()));
            }
        }
    }

    App& app_;
    // A reference, not a copy; checkLayout's caller owns the options.
    const LayoutCheckOptions& options_;
    Vec2 screen_;
    std::vector<UiDrawItem> items_;
    DisplayList list_;
    // Positions in items_, not in list_; items_ must stay unchanged for them to remain valid.
    std::vector<std::size_t> controls_;
    std::vector<std::string> problems_;
    FontLibrary fonts_;
    std::map<std::string, Color> sprites_;
};

}  // namespace

// The contrast ratio of WCAG, from 1 for equal colours to 21 for black and white: (1 + 0.05) / (0
// + 0.05) = 21. Taking the larger luminance on top makes the order of the two colours irrelevant.
float contrastRatio(float r1, float g1, float b1, float r2, float g2, float b2) {
    const float l1 = luminance(r1, g1, b1), l2 = luminance(r2, g2, b2);
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

std::vector<std::string> checkLayout(App& app, const LayoutCheckOptions& options) {
    // The checker lives for this one expression, so its reference to the options can't outlast
    // them.
    return Checker(app, options).run();
}

}  // namespace arbook
