#pragma once
// A choice among `options`: a click opens the list of options below the control (above it when
// there is no room below), on top of everything else of its canvas; a click on an option chooses it
// and closes the list, a click anywhere else only closes it. `value` is the chosen position
// (0-based). Setting it from code clamps it to the options and fires onValueChanged when it changes;
// setValueWithoutNotify does not fire.
//
// The open list is made of nodes under the control's root canvas: "Dropdown Blocker" (a transparent
// image over the whole screen) and "Dropdown List" with one item per option, each an image with a
// Text child. They go when the list closes, or when the control is switched off or destroyed.

#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/Selectable.h"

namespace arbook {

class Text;

class Dropdown : public Selectable, public PointerClickHandler {
public:
    std::vector<std::string> options;  // the choices, in order
    int value = 0;                     // position of the chosen option
    Ref<Text> captionText;  // optional: shows the chosen option
    float itemHeight = 0;   // height of one option in the open list; 0: the control's own height
    Event<int> onValueChanged;  // the new position, on every change

    // Bound operation "SetValue".
    void setValue(int v);
    void setValueWithoutNotify(int v);
    // The chosen option's text, or "" when there is none.
    std::string selectedText() const;
    // Replaces the options and keeps `value` within them (firing nothing).
    void setOptions(std::vector<std::string> list);

    // Bound operations "Show" and "Hide": open and close the list.
    void show();
    void hide();
    bool isExpanded() const;
    // Chooses option `index` from the open list and closes it.
    void choose(int index);

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onPointerClick(const PointerEvent& e) override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void set(int v, bool notify);
    void refreshCaption();
    Ref<Node> blocker_, list_;
};

}  // namespace arbook
