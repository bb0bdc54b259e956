#pragma once
// A scroll view that snaps to whole pages: the active children of `content` are the pages, laid one
// view width apart to the right (or, when not `horizontal`, one view height apart downwards), page 0
// where the content lies when the view starts. A swipe farther than `swipeThreshold` pixels pages on
// (leftwards or upwards) or back; a shorter one springs back. Pages count from 0.
//
// Changing the page from code fires onPageChanged when the page changes (goToPageWithoutNotify does
// not); pages outside 0..pageCount()-1 are clamped. Layout assumes an unturned view.

#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/UIWidget.h"

namespace arbook {

class RectTransform;

class PagedScrollView : public UIWidget, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    Ref<RectTransform> content;  // its active children are the pages
    bool horizontal = true;      // pages side by side; false: one below the other
    int currentPage = 0;         // the page showing, from 0
    float swipeThreshold = 50;   // pixels a swipe must go to change the page
    Event<int> onPageChanged;    // the new page, on every change

    // The number of active children of `content` (0 without content).
    int pageCount() const;
    // Bound operations "GoToPage", "NextPage", "PreviousPage".
    void goToPage(int page);
    void goToPageWithoutNotify(int page);
    void nextPage() { goToPage(currentPage + 1); }
    void previousPage() { goToPage(currentPage - 1); }
    bool isLastPage() const { return currentPage + 1 >= pageCount(); }
    // Moves the content so that the current page shows.
    void placeContent();

    // Hooks and pointer handlers: called by the runtime and by UIInput only.
    void onStart() override;
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    void set(int page, bool notify);
    // Screen direction in which later pages lie, and the distance between pages.
    Vec2 pageDirection() const;
    float pageSpacing() const;
    void rememberHome();
    Vec2 home_{0, 0};  // content's anchored position showing page 0
    bool homeKnown_ = false;
};

}  // namespace arbook
