#include "runner/LayoutCheck.h"

#include <algorithm>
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
#include "platform/ui/Dropdown.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace arbook {

namespace {

// Half a pixel of slack for rounding at the screen's edges.
constexpr float kEdge = 0.5f;

float linear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(float r, float g, float b) { return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b); }

std::string describe(const Node& n) { return "\"" + n.path() + "\""; }

std::string box(Vec2 lo, Vec2 hi) {
    std::ostringstream s;
    s << "(" << std::lround(lo.x) << "," << std::lround(lo.y) << ")-(" << std::lround(hi.x) << "," << std::lround(hi.y) << ")";
    return s.str();
}

bool isControl(const Node& n) {
    for (auto* s : n.getComponents<Selectable>()) {
        if (s->isActiveAndEnabled()) return true;
    }
    return false;
}

bool inside(const Node& child, const Node& ancestor) {
    for (const Node* p = &child; p; p = p->parent()) {
        if (p == &ancestor) return true;
    }
    return false;
}

bool inDropdownList(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        if (p->getComponent<DropdownItem>() || p->name() == "Dropdown List") return true;
    }
    return false;
}

// The part of the screen that the scroll views above `n` leave visible; false when nothing is.
bool visibleArea(const Node& n, Vec2& lo, Vec2& hi, Vec2 screen) {
    lo = {0, 0};
    hi = screen;
    for (const Node* p = n.parent(); p; p = p->parent()) {
        const auto* scroll = p->getComponent<ScrollRect>();
        const auto* paged = p->getComponent<PagedScrollView>();
        if (!(scroll && scroll->isActiveAndEnabled()) && !(paged && paged->isActiveAndEnabled())) continue;
        const ScreenFrame view = RectTransform::frameOf(*p);
        lo = glm::max(lo, view.boundsMin());
        hi = glm::min(hi, view.boundsMax());
    }
    return hi.x > lo.x && hi.y > lo.y;
}

class Checker {
public:
    Checker(const App& app, const LayoutCheckOptions& options)
        : app_(app), options_(options), screen_(RectTransform::screenSize(app)), items_(UiTree::drawList(app)) {}

    std::vector<std::string> run() {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const UiDrawItem& item = items_[i];
            if (item.alpha <= 0.01f) continue;
            Vec2 lo, hi;
            const bool clipped = !visibleArea(*item.node, lo, hi, screen_);
            const ScreenFrame& f = item.frame;
            const bool outsideView = clipped || f.boundsMax().x <= lo.x || f.boundsMin().x >= hi.x ||
                                     f.boundsMax().y <= lo.y || f.boundsMin().y >= hi.y;
            // What a scroll view hides on purpose is not looked at.
            if (outsideView && !clipped && (lo != Vec2(0, 0) || hi != screen_)) continue;
            if (clipped) continue;
            if (isControl(*item.node)) checkControl(i);
            if (const auto* text = item.node->getComponent<Text>(); text && text->enabled() && !text->text.empty())
                checkText(i, *text);
        }
        checkOverlaps();
        return problems_;
    }

private:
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
        if (item.raycastable) controls_.push_back(i);
    }

    bool hasLabel(const Node& button) const {
        for (const UiDrawItem& it : items_) {
            if (!inside(*it.node, button)) continue;
            if (const auto* t = it.node->getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0.1f)
                return true;
            if (const auto* img = it.node->getComponent<Image>(); img && img->enabled() && !img->sprite.path.empty()) return true;
        }
        return false;
    }

    void checkText(std::size_t i, const Text& text) {
        const UiDrawItem& item = items_[i];
        const Node& n = *item.node;
        const std::string name = "text " + describe(n) + " (\"" + text.text.substr(0, 40) + "\")";
        if (offScreen(item.frame)) problems_.push_back(name + " lies off the screen: " + where(item.frame));
        const float refWidth = RectTransform::screenSize(app_.settings()).x;
        const float minSize = options_.minFontSize * refWidth / 1080.0f;
        if (static_cast<float>(text.fontSize) + 1e-3f < minSize) {
            std::ostringstream s;
            s << name << " is " << text.fontSize << " px, under " << minSize << " px at the book's width";
            problems_.push_back(s.str());
        }
        checkFit(item, text, name);
        checkContrast(i, text, name);
    }

    void checkFit(const UiDrawItem& item, const Text& text, const std::string& name) {
        const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * item.frame.scale)));
        std::vector<std::string> preferred;
        if (auto file = bookAssetFile(app_.settings(), text.font.path)) preferred.push_back(file->string());
        preferred.push_back(uiFontSetting(app_.settings()));
        const auto chain = fonts_.chain(preferred, px);
        if (chain.empty()) return;
        const Vec2 size = item.frame.localMax() - item.frame.localMin();
        TextLayoutOptions o;
        o.box = size;
        const LaidOutText laid = layoutText(text.shown(), chain, o);
        const float needed = laid.lineHeight * static_cast<float>(laid.lines.size());
        float widest = 0;
        for (const auto& line : laid.lines) widest = std::max(widest, line.width);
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
        if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
        Color mean{1, 1, 1, 1};
        if (auto file = bookAssetFile(app_.settings(), path)) {
            RgbaImage image;
            std::string error;
            if (readPng(*file, image, error) && !image.empty()) {
                double r = 0, g = 0, b = 0, a = 0;
                for (std::size_t p = 0; p + 3 < image.bytes.size(); p += 4) {
                    const double w = image.bytes[p + 3] / 255.0;
                    r += image.bytes[p] / 255.0 * w;
                    g += image.bytes[p + 1] / 255.0 * w;
                    b += image.bytes[p + 2] / 255.0 * w;
                    a += w;
                }
                const double count = static_cast<double>(image.bytes.size() / 4);
                if (a > 0) mean = {static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a),
                                   static_cast<float>(a / count)};
            }
        }
        sprites_[path] = mean;
        return mean;
    }

    void checkContrast(std::size_t i, const Text& text, const std::string& name) {
        const Vec2 at = items_[i].frame.center();
        Color bg{0, 0, 0, 1};
        for (std::size_t k = 0; k <= i; ++k) {
            const UiDrawItem& under = items_[k];
            const auto* img = under.node->getComponent<Image>();
            if (!img || !img->enabled() || !under.frame.contains(at)) continue;
            Color c = img->color;
            if (!img->sprite.path.empty()) {
                const Color m = spriteMean(img->sprite.path);
                c = {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
            }
            const float a = std::clamp(c.a * under.alpha, 0.0f, 1.0f);
            bg = {c.r * a + bg.r * (1 - a), c.g * a + bg.g * (1 - a), c.b * a + bg.b * (1 - a), 1};
        }
        const float a = std::clamp(text.color.a * items_[i].alpha, 0.0f, 1.0f);
        const Color fg{text.color.r * a + bg.r * (1 - a), text.color.g * a + bg.g * (1 - a), text.color.b * a + bg.b * (1 - a), 1};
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
        const Vec2 c = items_[lower].frame.center();
        for (std::size_t k = lower + 1; k < upper; ++k) {
            const UiDrawItem& it = items_[k];
            if (inside(*it.node, *items_[lower].node)) continue;  // the lower control's own parts
            if (it.raycastable && UiTree::takesPointer(*it.node) && it.frame.contains(c)) return true;
        }
        return false;
    }

    void checkOverlaps() {
        for (std::size_t a = 0; a < controls_.size(); ++a) {
            for (std::size_t b = a + 1; b < controls_.size(); ++b) {
                const UiDrawItem& lo = items_[controls_[a]];
                const UiDrawItem& hi = items_[controls_[b]];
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

    const App& app_;
    const LayoutCheckOptions& options_;
    Vec2 screen_;
    std::vector<UiDrawItem> items_;
    std::vector<std::size_t> controls_;
    std::vector<std::string> problems_;
    FontLibrary fonts_;
    std::map<std::string, Color> sprites_;
};

}  // namespace

float contrastRatio(float r1, float g1, float b1, float r2, float g2, float b2) {
    const float l1 = luminance(r1, g1, b1), l2 = luminance(r2, g2, b2);
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

std::vector<std::string> checkLayout(const App& app, const LayoutCheckOptions& options) {
    return Checker(app, options).run();
}

}  // namespace arbook
