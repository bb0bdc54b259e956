/*
 * Steps an index through a list of pictures and brings the buttons, the image and the counter into
 * line with it. Next and Prev move the index first and then refresh the rest from it, so the order
 * inside them matters. Each widget reference is optional and is skipped when unset.
 */
#include "shell/HowToSlide.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(HowToSlide) {
    type.about(
        "a help slideshow: one picture at a time, with previous and next buttons and a page counter "
        "(\"2/5\")");
    type.field("next", &HowToSlide::next, "the next button, hidden on the last slide")
        .field("prev", &HowToSlide::prev, "the previous button, hidden on the first slide")
        .field("text_path", &HowToSlide::text_path, "the page counter")
        .field("image", &HowToSlide::image, "shows the current slide")
        .state(
            "index", [](const HowToSlide& c) { return c.index; }, "the slide shown, from 0")
        .field("sprites", &HowToSlide::sprites, "the slides, in order")
        .op("CheckButton", &HowToSlide::CheckButton,
            "shows prev except on the first slide and next except on the last")
        .op("Next", &HowToSlide::Next, "on to the next slide, if there is one; writes the counter")
        .op("Prev", &HowToSlide::Prev,
            "back to the previous slide, if there is one; writes the counter in every case");
}

void HowToSlide::onCreate() {
    index = 0;
    if (sprites.empty()) log().error("HowToSlide on " + node().path() + ": no slides");
    // The index must be 0 before this, because button visibility and the picture are both worked
    // out from it.
    CheckButton();
    showSlide();
}

void HowToSlide::CheckButton() {
    // With no slides there is nowhere to go either way.
    if (prev) prev->node().setActive(index != 0 && count() > 0);
    // The count() > 0 test matters here: with no slides, index + 1 is 1 and count() is 0, so the
    // first half alone would show the button.
    if (next) next->node().setActive(index + 1 != count() && count() > 0);
}

void HowToSlide::Next() {
    // count() is a signed int, so an empty list gives 0 < -1, which is false. On the last slide
    // the counter text is left untouched.
    if (index < count() - 1) {
        ++index;
        writeCounter();
    }
    CheckButton();
    showSlide();
}

void HowToSlide::Prev() {
    if (index > 0) --index;
    CheckButton();
    showSlide();
    writeCounter();
}

void HowToSlide::showSlide() {
    // The range test covers an empty list, where index stays 0 but there is no element 0; the
    // image then keeps its picture.
    if (image && index >= 0 && index < count()) image->sprite = sprites[static_cast<std::size_t>(index)];
}

void HowToSlide::writeCounter() {
    if (text_path) text_path->setText(std::to_string(index + 1) + "/" + std::to_string(count()));
}

}  // namespace arbook
