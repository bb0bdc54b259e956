/*
 * Shows one page at a time by shifting the content from a remembered home position by whole page
 * spacings. Page changes from code and from swipes run through set(), which clamps, places the
 * content and then fires the event. A drag moves the content along the paging axis only, until the
 * release places it on a page.
 */
#include "platform/ui/PagedScrollView.h"

#include <algorithm>

#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/RectTransform.h"

namespace arbook {

ARBOOK_REGISTER(PagedScrollView) {
    type.field("content", &PagedScrollView::content)
        .field("horizontal", &PagedScrollView::horizontal)
        .field("currentPage", &PagedScrollView::currentPage)
        .field("swipeThreshold", &PagedScrollView::swipeThreshold)
        .field("onPageChanged", &PagedScrollView::onPageChanged)
        .op("GoToPage", &PagedScrollView::goToPage)
        .op("NextPage", &PagedScrollView::nextPage)
        .op("PreviousPage", &PagedScrollView::previousPage);
}

int PagedScrollView::pageCount() const {
    if (!content) return 0;
    int n = 0;
    for (Node* c : content->node().children()) n += c->activeSelf() ? 1 : 0;
    return n;
}

void PagedScrollView::set(int page, bool notify) {
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs low not
    // above high.
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    const bool changed = page != currentPage;
    currentPage = page;
    placeContent();
    if (changed && notify) onPageChanged(currentPage);
}

void PagedScrollView::goToPage(int page) { set(page, true); }

void PagedScrollView::goToPageWithoutNotify(int page) { set(page, false); }

Vec2 PagedScrollView::pageDirection() const { return horizontal ? Vec2(1, 0) : Vec2(0, -1); }

float PagedScrollView::pageSpacing() const {
    // In the layout pixels of the content's anchored position.
    const ScreenFrame f = RectTransform::frameOf(node());
    // A view 800 screen pixels wide at scale 2 gives 400, so page 2 shifts the content by 800.
    return (horizontal ? f.size.x : f.size.y) / f.scale;
}

void PagedScrollView::rememberHome() {
    // Captured once, before the first move; taken later, home would include a page or drag offset.
    if (homeKnown_ || !content) return;
    home_ = content->anchoredPosition;
    homeKnown_ = true;
}

void PagedScrollView::placeContent() {
    RectTransform* c = content.get();
    if (!c) return;
    rememberHome();
    // Showing page i moves the content back by i pages.
    c->anchoredPosition = home_ - pageDirection() * (pageSpacing() * static_cast<float>(currentPage));
}

void PagedScrollView::onStart() { set(currentPage, false); }

void PagedScrollView::onBeginDrag(const PointerEvent&) { rememberHome(); }

void PagedScrollView::onDrag(const PointerEvent& e) {
    if (RectTransform* c = content.get()) {
        const Vec2 dir = pageDirection();
        c->moveOnScreen(dir * glm::dot(e.delta, dir));
    }
}

void PagedScrollView::onEndDrag(const PointerEvent& e) {
    // How far the swipe went towards the earlier pages (a swipe left shows the next page).
    const float back = glm::dot(e.position - e.pressPosition, pageDirection());
    // With a threshold of 50, a horizontal swipe from x 300 to 240 gives -60: the next page.
    if (back <= -swipeThreshold) goToPage(currentPage + 1);
    else if (back >= swipeThreshold) goToPage(currentPage - 1);
    // A short swipe changes no page, so this call takes back its drag offset.
    placeContent();
}

}  // namespace arbook
