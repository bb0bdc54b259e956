#include "shell/HowToSlide.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(HowToSlide) {
    type.field("next", &HowToSlide::next)
        .field("prev", &HowToSlide::prev)
        .field("text_path", &HowToSlide::text_path)
        .field("image", &HowToSlide::image)
        .state("index", [](const HowToSlide& c) { return c.index; })
        .field("sprites", &HowToSlide::sprites)
        .op("CheckButton", &HowToSlide::CheckButton)
        .op("Next", &HowToSlide::Next)
        .op("Prev", &HowToSlide::Prev);
}

void HowToSlide::onCreate() {
    index = 0;
    if (sprites.empty()) log().error("HowToSlide on " + node().path() + ": no slides");
    CheckButton();
    showSlide();
}

void HowToSlide::CheckButton() {
    // With no slides there is nowhere to go either way.
    if (prev) prev->node().setActive(index != 0 && count() > 0);
    if (next) next->node().setActive(index + 1 != count() && count() > 0);
}

void HowToSlide::Next() {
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
    if (image && index >= 0 && index < count()) image->sprite = sprites[static_cast<std::size_t>(index)];
}

void HowToSlide::writeCounter() {
    if (text_path) text_path->setText(std::to_string(index + 1) + "/" + std::to_string(count()));
}

}  // namespace arbook
