/*
 * Queues pointer samples, text and key actions as they are fed, then works through them in order
 * when the Events phase calls process. Each pointer sample updates the hover first, then handles
 * press, drag and release, and last informs the world sink. A press fixes which nodes get its up,
 * click and drag events, and those targets stay until forgetPress clears them. Text and keys go to
 * whichever field has the focus when their turn comes, so a press queued before some text decides
 * where that text goes.
 */
#include "platform/ui/UIInput.h"

#include <algorithm>
#include <cmath>

#include "platform/App.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiInstall.h"
#include "platform/ui/UiTree.h"

namespace arbook {

// The phase hook holds its own share of the self_ cell, so the cell stays readable after this
// object is gone.
UIInput::UIInput(App& app) : app_(app), self_(std::make_shared<UIInput*>(this)) {
    const double threshold = app.settings().getNumber("ui.dragThreshold", 10);
    // A setting that is negative or not finite is ignored and the default of 10 stays.
    if (std::isfinite(threshold) && threshold >= 0) dragThreshold_ = static_cast<float>(threshold);
    // The hook outlives this service if the service is replaced; it then does nothing.
    app.addPhaseHook(FramePhase::Events, [self = self_](double) {
        if (*self) (*self)->process();
    });
}

UIInput::~UIInput() { *self_ = nullptr; }

UIInput* UIInput::of(App& app) { return uiService<UIInput>(app); }

void UIInput::feed(const PointerSample& sample) { queue_.push_back({Queued::Kind::Pointer, sample, {}}); }

void UIInput::typeText(std::string utf8) { queue_.push_back({Queued::Kind::Text, {}, std::move(utf8)}); }

void UIInput::backspace() { queue_.push_back({Queued::Kind::Backspace, {}, {}}); }

void UIInput::submit() { queue_.push_back({Queued::Kind::Submit, {}, {}}); }

Node* UIInput::hitTest(Vec2 screen) const { return UiTree::hitTest(app_, screen); }

InputField* UIInput::focused() const {
    InputField* f = focus_.get();
    // A disabled field counts as unfocused even while focus_ still refers to it.
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void UIInput::setFocus(InputField* field) {
    if (field && !field->isInteractable()) field = nullptr;
    InputField* old = focused();
    if (old == field) {
        // Still assigned, since both may be null here while focus_ refers to a disabled field;
        // this clears it.
        focus_ = field;
        return;
    }
    // The focus moves before the old edit ends, so code run by endEdit sees the new focus.
    focus_ = field;
    if (old) old->endEdit();
}

void UIInput::dropFocus(const InputField* field) {
    if (focus_.get() == field) focus_.reset();
}

void UIInput::process() {
    std::vector<Queued> items;
    // Swapping empties the queue first: input fed by a handler during the loop waits for the next
    // call instead of changing the list being walked.
    items.swap(queue_);
    const bool anyPointer = std::any_of(items.begin(), items.end(),
                                        [](const Queued& q) { return q.kind == Queued::Kind::Pointer; });
    if (!anyPointer) items.push_back({Queued::Kind::Pointer, {position_, false, false, present_}, {}});
    for (const auto& item : items) {
        switch (item.kind) {
            case Queued::Kind::Pointer: handle(item.sample); break;
            case Queued::Kind::Text:
                if (InputField* f = focused()) f->type(item.text);
                break;
            case Queued::Kind::Backspace:
                if (InputField* f = focused()) f->backspace();
                break;
            case Queued::Kind::Submit:
                if (InputField* f = focused()) f->submit();
                break;
        }
    }
}

PointerEvent UIInput::event(Node* hit, Vec2 delta) const {
    PointerEvent e;
    e.position = position_;
    e.delta = delta;
    e.pressPosition = pressPosition_;
    e.hit = hit;
    e.pressed = pressHit_.get();
    e.dragging = dragging_;
    e.dragged = dragging_ ? dragTarget_.get() : nullptr;
    return e;
}

void UIInput::handle(const PointerSample& sample) {
    // The first sample after an absence has no movement, so a finger landing far from the last
    // position causes no jump.
    const Vec2 delta = present_ && sample.present ? sample.position - position_ : Vec2(0, 0);
    position_ = sample.position;
    bool pressedNow = false, releasedNow = false;
    Node* hit = nullptr;
    if (!sample.present) {
        // The pointer is gone: a press ends without a click, and nothing is hovered any more.
        if (held_) {
            PointerEvent e = event(nullptr, delta);
            // With no node hit, the up and end-drag events still go out, but no click or drop
            // does.
            releaseAt(nullptr, e);
            releasedNow = true;
        }
        present_ = false;
        hover(nullptr, event(nullptr, delta));
    } else {
        present_ = true;
        hit = hitTest(position_);
        hover(hit, event(hit, delta));
        if (sample.pressed) {
            if (held_) {
                // A release was missed: end that press before the new one.
                PointerEvent e = event(hit, delta);
                releaseAt(hit, e);
            }
            PointerEvent e = event(hit, delta);
            pressAt(hit, e);
            pressedNow = true;
        }
        if (held_ && delta != Vec2(0, 0)) {
            PointerEvent e = event(hit, delta);
            dragStep(e);
        }
        if (sample.released && held_) {
            // Handlers of this sample may have moved things: look again.
            hit = hitTest(position_);
            PointerEvent e = event(hit, delta);
            releaseAt(hit, e);
            releasedNow = true;
        }
    }
    // held_ is already false in the sample that releases, while pressOnUi_ keeps its value until
    // the next press, so the sink can still tell where the released press began.
    if (world_) {
        WorldPointerSample w;
        w.position = position_;
        w.present = present_;
        w.overUi = hit != nullptr;
        w.pressed = pressedNow;
        w.released = releasedNow;
        w.held = held_;
        w.pressOnUi = pressOnUi_;
        world_->onWorldPointer(w);
    }
}

// Compares the old and new chains from the hit node up to the root. Moving from one child of a
// panel to another sends a leave to the first and an enter to the second; the panel is in both
// chains and gets neither.
void UIInput::hover(Node* hit, const PointerEvent& e) {
    std::vector<Ref<Node>> chain;
    for (Node* n = hit; n; n = n->parent()) chain.emplace_back(n);
    const std::vector<Ref<Node>> old = std::move(hovered_);
    // Stored before any event goes out, so handlers asking for hovered() get the new element. The
    // loops below walk local lists, which a handler cannot alter.
    hovered_ = chain;
    auto in = [](const std::vector<Ref<Node>>& list, Node* n) {
        return std::any_of(list.begin(), list.end(), [n](const Ref<Node>& r) { return r.get() == n; });
    };
    // Leaves first, deepest first, then enters, deepest first.
    for (const auto& r : old) {
        Node* n = r.get();
        if (n && !in(chain, n)) UiTree::deliver<PointerLeaveHandler>(n, [&e](PointerLeaveHandler& h) { h.onPointerLeave(e); });
    }
    for (const auto& r : chain) {
        Node* n = r.get();
        if (n && !in(old, n)) UiTree::deliver<PointerEnterHandler>(n, [&e](PointerEnterHandler& h) { h.onPointerEnter(e); });
    }
}

namespace {
// One of the three drag interfaces is enough to take a drag.
bool handlesDrag(const Node& n) {
    return !UiTree::handlersOn<DragHandler>(n).empty() || !UiTree::handlersOn<BeginDragHandler>(n).empty() ||
           !UiTree::handlersOn<EndDragHandler>(n).empty();
}

InputField* nearestField(Node* hit) {
    for (Node* n = hit; n; n = n->parent()) {
        if (auto* f = n->getComponent<InputField>(); f && f->isActiveAndEnabled()) return f;
    }
    return nullptr;
}
}  // namespace

void UIInput::pressAt(Node* hit, PointerEvent& e) {
    held_ = true;
    dragging_ = false;
    clickEligible_ = true;
    pressPosition_ = position_;
    pressOnUi_ = hit != nullptr;
    pressHit_ = hit;
    e.pressPosition = position_;
    e.pressed = hit;
    e.dragging = false;
    e.dragged = nullptr;
    // A press anywhere moves the focus: to the field pressed on, or away from every field.
    setFocus(nearestField(hit));
    // Checked after the focus change, which may have run code that ended the node's life.
    if (!hit || !hit->alive()) {
        downTarget_ = upTarget_ = clickTarget_ = dragTarget_ = nullptr;
        return;
    }
    // Each kind of event finds its own nearest handler, so a button can take the press and click
    // while a parent takes the drag.
    downTarget_ = UiTree::nearestWith<PointerDownHandler>(hit);
    upTarget_ = UiTree::nearestWith<PointerUpHandler>(hit);
    clickTarget_ = UiTree::nearestWith<PointerClickHandler>(hit);
    dragTarget_ = nullptr;
    for (Node* n = hit; n; n = n->parent()) {
        if (handlesDrag(*n)) {
            dragTarget_ = n;
            break;
        }
    }
    UiTree::deliver<PointerDownHandler>(downTarget_.get(), [&e](PointerDownHandler& h) { h.onPointerDown(e); });
}

void UIInput::dragStep(PointerEvent& e) {
    if (!dragging_) {
        Node* target = dragTarget_.get();
        if (!target) return;
        // The distance is measured from the press, not between samples. With a threshold of 10 and
        // a press at x 100, moving to 106 does nothing; moving on to 112 begins the drag and also
        // delivers the first onDrag.
        if (glm::length(position_ - pressPosition_) < dragThreshold_) return;
        // A drag is not a click, whichever element takes it.
        dragging_ = true;
        clickEligible_ = false;
        e.dragging = true;
        e.dragged = target;
        UiTree::deliver<BeginDragHandler>(target, [&e](BeginDragHandler& h) { h.onBeginDrag(e); });
    }
    e.dragging = true;
    e.dragged = dragTarget_.get();
    UiTree::deliver<DragHandler>(dragTarget_.get(), [&e](DragHandler& h) { h.onDrag(e); });
}

// Delivers up, click, drop and end-drag in that order. The press state is cleared only afterwards,
// so handlers can still read pressedElement and dragTarget, though held() is already false.
void UIInput::releaseAt(Node* hit, PointerEvent& e) {
    held_ = false;
    e.hit = hit;
    UiTree::deliver<PointerUpHandler>(upTarget_.get(), [&e](PointerUpHandler& h) { h.onPointerUp(e); });
    if (clickEligible_ && hit && hit->alive()) {
        Node* target = clickTarget_.get();
        // A click needs the same handler at both ends, not the same node: pressing a button's
        // label and releasing on its icon still clicks the button.
        if (target && UiTree::nearestWith<PointerClickHandler>(hit) == target) {
            UiTree::deliver<PointerClickHandler>(target, [&e](PointerClickHandler& h) { h.onPointerClick(e); });
        }
    }
    if (dragging_) {
        e.dragging = true;
        e.dragged = dragTarget_.get();
        if (hit && hit->alive()) {
            UiTree::deliver<DropHandler>(UiTree::nearestWith<DropHandler>(hit), [&e](DropHandler& h) { h.onDrop(e); });
        }
        UiTree::deliver<EndDragHandler>(dragTarget_.get(), [&e](EndDragHandler& h) { h.onEndDrag(e); });
    }
    forgetPress();
}

// Leaves held_ and pressOnUi_ alone: releaseAt has cleared the first, and the world sink still
// reads the second.
void UIInput::forgetPress() {
    dragging_ = false;
    clickEligible_ = false;
    pressHit_ = downTarget_ = upTarget_ = clickTarget_ = dragTarget_ = nullptr;
}

}  // namespace arbook
