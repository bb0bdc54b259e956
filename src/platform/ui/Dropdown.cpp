/*
 * Keeps a chosen index into a list of options and opens a temporary list to pick from. show()
 * builds a full-screen blocker and the list as children of the root canvas; each item carries its
 * index and a pointer back to this dropdown, and choose() closes the list and stores the pick.
 * Value changes made through the methods meet in set(), which clamps, updates the caption and then
 * notifies. The references to the two nodes are the only open state, so hide() must run before the
 * dropdown goes away.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/App.h"
#include "platform/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownBlocker.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(Dropdown) {
    type.base<Selectable>()
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value)
        .field("captionText", &Dropdown::captionText)
        .field("itemHeight", &Dropdown::itemHeight)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .op("SetValue", &Dropdown::setValue)
        .op("SetValueWithoutNotify", &Dropdown::setValueWithoutNotify)
        .op("Show", &Dropdown::show)
        .op("Hide", &Dropdown::hide);
}

void Dropdown::set(int v, bool notify) {
    // The inner max keeps the upper bound at 0 when there are no options, since std::clamp needs
    // its low bound not above its high one.
    v = std::clamp(v, 0, std::max(0, static_cast<int>(options.size()) - 1));
    const bool changed = v != value;
    value = v;
    refreshCaption();
    // Fired last, so listeners already find the new value and caption; choosing the current option
    // again fires nothing.
    if (changed && notify) onValueChanged(value);
}

void Dropdown::setValue(int v) { set(v, true); }

void Dropdown::setValueWithoutNotify(int v) { set(v, false); }

std::string Dropdown::selectedText() const {
    return value >= 0 && static_cast<std::size_t>(value) < options.size() ? options[static_cast<std::size_t>(value)]
                                                                            : std::string();
}

void Dropdown::setOptions(std::vector<std::string> list) {
    // Setting the old value again clamps it to the new list: index 4 with two options becomes 1,
    // without notifying.
    options = std::move(list);
    set(value, false);
}

void Dropdown::refreshCaption() {
    if (Text* t = captionText.get()) t->text = selectedText();
}

bool Dropdown::isExpanded() const { return static_cast<bool>(list_); }

void Dropdown::show() {
    if (isExpanded() || !isInteractable()) return;
    Canvas* canvas = Canvas::rootCanvasOf(node());
    if (!canvas) {
        log().error("Dropdown on \"" + node().path() + "\" has no Canvas above it; its list cannot open");
        return;
    }
    Node& root = canvas->node();
    const Vec2 screen = RectTransform::screenSize(app());
    // The nodes made here are laid out in the canvas's layout pixels; the sums below are in screen
    // pixels.
    const float scale = RectTransform::canvasFrame(*canvas).scale;

    Node& blocker = app().createNode("Dropdown Blocker", &root);
    auto& blockerRect = blocker.addComponent<RectTransform>();
    // Screen pixels divided by the scale give layout pixels: at scale 2, a screen 1080 wide needs
    // a size of 540.
    blockerRect.size = screen / scale;
    blockerRect.setScreenPosition(screen * 0.5f);
    blocker.addComponent<Image>().color = {0, 0, 0, 0};
    blocker.addComponent<DropdownBlocker>().dropdown = this;
    blocker_ = &blocker;

    const ScreenFrame own = RectTransform::frameOf(node());
    const Vec2 lo = own.boundsMin(), hi = own.boundsMax();
    const float width = hi.x - lo.x;
    // A positive itemHeight is in layout pixels and is scaled up here; otherwise an item is as
    // tall as the control on screen, at least one pixel.
    const float h = itemHeight > 0 ? itemHeight * scale : std::max(hi.y - lo.y, 1.0f);
    const float total = h * static_cast<float>(options.size());
    // Below the control, unless only the space above is big enough.
    const bool below = lo.y - total >= 0 || hi.y + total > screen.y;

    Node& list = app().createNode("Dropdown List", &root);
    auto& listRect = list.addComponent<RectTransform>();
    listRect.size = Vec2(width, total) / scale;
    // The pivot is the edge touching the control, so the list grows away from it.
    listRect.pivot = below ? Vec2(0.5f, 1) : Vec2(0.5f, 0);
    listRect.setScreenPosition({(lo.x + hi.x) * 0.5f, below ? lo.y : hi.y});
    list.addComponent<Image>();
    list_ = &list;

    for (std::size_t i = 0; i < options.size(); ++i) {
        Node& item = app().createNode("Item " + std::to_string(i), &list);
        auto& itemRect = item.addComponent<RectTransform>();
        itemRect.size = Vec2(width, h) / scale;
        // Item centres count down from the list's top edge, which is at 0 when the pivot is on top
        // and at total when it is at the bottom. With h 30 and three options, they are at -15,
        // -45, -75 below, or 75, 45, 15 above.
        const float top = below ? 0 : total;
        itemRect.anchoredPosition = Vec2(0, top - h * (static_cast<float>(i) + 0.5f)) / scale;
        // The chosen option stands out a little.
        item.addComponent<Image>().color =
            static_cast<int>(i) == value ? Color{0.85f, 0.85f, 0.85f, 1} : Color{1, 1, 1, 1};
        auto& pick = item.addComponent<DropdownItem>();
        pick.dropdown = this;
        pick.index = static_cast<int>(i);
        Node& label = app().createNode("Label", &item);
        label.addComponent<RectTransform>().size = Vec2(width, h) / scale;
        auto& text = label.addComponent<Text>();
        text.text = options[i];
        // The label covers the whole item, so it leaves the pointer to the item beneath.
        text.raycastTarget = false;
        // The options read like the caption; without one, dark text on the light items.
        if (const Text* caption = captionText.get()) {
            text.color = caption->color;
            text.fontSize = caption->fontSize;
            text.font = caption->font;
            text.alignment = caption->alignment;
        } else {
            text.color = {0.1f, 0.1f, 0.1f, 1};
        }
    }
}

void Dropdown::hide() {
    if (Node* n = list_.get()) n->destroy();
    if (Node* n = blocker_.get()) n->destroy();
    // Clearing the references makes isExpanded() false at once and a repeated hide() harmless.
    list_.reset();
    blocker_.reset();
}

void Dropdown::choose(int index) {
    // Closing first means a listener of onValueChanged finds the list gone and may open it again.
    hide();
    setValue(index);
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!isInteractable()) return;
    if (isExpanded()) hide();
    else show();
}

// Brings the caption in line with the value field, which may have been set directly.
void Dropdown::onStart() { refreshCaption(); }

// The list hangs under the root canvas, not under this node, so it would stay on screen if not
// closed here.
void Dropdown::onDisable() { hide(); }

void Dropdown::onDestroy() { hide(); }

}  // namespace arbook
