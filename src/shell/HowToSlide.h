#pragma once
// A help slideshow: one picture at a time, previous and next buttons shown only where they lead
// somewhere, and a page counter ("2/5") written from the first press on.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Object.h"

namespace arbook {

class Button;
class Image;
class Text;

class HowToSlide : public Component {
public:
    Ref<Button> next, prev;            // the next and previous buttons
    Ref<Text> text_path;               // the page counter
    Ref<Image> image;                  // shows the current slide
    int index = 0;                     // the current slide, from 0
    std::vector<AssetPath> sprites;    // the slides, in order

    // index := 0, buttons set, slide 0 shown; the counter keeps the scene's text.
    void onCreate() override;

    // Shows prev except on the first slide and next except on the last.
    void CheckButton();
    // On to the next slide, if there is one; writes the counter.
    void Next();
    // Back to the previous slide, if there is one; writes the counter in every case.
    void Prev();

private:
    int count() const { return static_cast<int>(sprites.size()); }
    void showSlide();
    void writeCounter();
};

}  // namespace arbook
