/*
 * Exercises a slideshow by calling Next and Prev directly and reading back the index, the counter
 * text, the picture path and the visibility of the two buttons. make() builds the canvas and
 * adopts it, which puts the show on its first slide. No frames are ticked, so each call has to
 * update everything before it returns.
 */
#include "shell/HowToSlide.h"

#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace arbook {
namespace {

class HowToSlideTest : public ::testing::Test {
protected:
    // A slideshow of `slides` pictures, put into the scene (its creation hook runs).
    HowToSlide& make(int slides) {
        // The references and slides are filled in while the canvas is detached, because the
        // creation hook that runs on adoption already uses them.
        auto canvas = app.createDetached("Canvas");
        Node& nextNode = app.createNode("Next", canvas.get());
        Node& prevNode = app.createNode("Prev", canvas.get());
        Node& counter = app.createNode("Counter", canvas.get());
        Node& picture = app.createNode("Picture", canvas.get());
        auto& show = canvas->addComponent<HowToSlide>();
        show.next = &nextNode.addComponent<Button>();
        show.prev = &prevNode.addComponent<Button>();
        show.text_path = &counter.addComponent<Text>();
        // A text the component would not write itself, so a test can tell whether the counter has
        // been touched.
        show.text_path->text = "scene text";
        show.image = &picture.addComponent<Image>();
        for (int i = 0; i < slides; ++i) show.sprites.push_back(AssetPath{"help/" + std::to_string(i) + ".png"});
        show.index = 5;  // whatever it held, the creation hook starts at 0
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(canvas));
        app.adopt(std::move(nodes));
        // Looked up again in the scene, which also shows that the adoption worked. The reference
        // lasts as long as the fixture's app.
        return *app.findComponent<HowToSlide>();
    }
    bool nextShown() { return app.findPath("Canvas/Next")->activeSelf(); }
    bool prevShown() { return app.findPath("Canvas/Prev")->activeSelf(); }
    std::string counter(HowToSlide& s) { return s.text_path->text; }
    std::string picture(HowToSlide& s) { return s.image->sprite.path; }

    App app;
};

TEST_F(HowToSlideTest, StartsOnTheFirstSlideWithTheSceneCounter) {
    HowToSlide& s = make(3);
    EXPECT_EQ(s.index, 0);
    EXPECT_FALSE(prevShown());
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(picture(s), "help/0.png");
    // Starting up sets the picture and the buttons but leaves the counter as the scene had it.
    EXPECT_EQ(counter(s), "scene text");
}

TEST_F(HowToSlideTest, NextWalksToTheLastSlideAndStops) {
    HowToSlide& s = make(3);
    s.Next();
    // The counter counts from 1: index 1 of three slides reads "2/3".
    EXPECT_EQ(counter(s), "2/3");
    EXPECT_EQ(picture(s), "help/1.png");
    EXPECT_TRUE(prevShown());
    EXPECT_TRUE(nextShown());
    s.Next();
    EXPECT_EQ(counter(s), "3/3");
    EXPECT_FALSE(nextShown());
    // Writing "3/3" again would go unnoticed, so the text is replaced first to expose any write by
    // Next.
    s.text_path->text = "marker";
    s.Next();  // on the last slide nothing changes, not even the counter
    EXPECT_EQ(s.index, 2);
    EXPECT_EQ(counter(s), "marker");
    EXPECT_EQ(picture(s), "help/2.png");
    EXPECT_FALSE(nextShown());
}

TEST_F(HowToSlideTest, PrevRewritesTheCounterEvenOnTheFirstSlide) {
    HowToSlide& s = make(3);
    s.Next();
    s.Next();
    s.Prev();
    EXPECT_EQ(counter(s), "2/3");
    EXPECT_EQ(picture(s), "help/1.png");
    EXPECT_TRUE(nextShown());
    s.Prev();
    // Already at index 0: the index must not drop to -1.
    s.Prev();
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(counter(s), "1/3");
    EXPECT_FALSE(prevShown());
}

TEST_F(HowToSlideTest, OneSlideHidesBothButtons) {
    HowToSlide& s = make(1);
    EXPECT_FALSE(prevShown());
    EXPECT_FALSE(nextShown());
    s.Next();
    s.Prev();
    EXPECT_EQ(s.index, 0);
    // Next does nothing on the last slide, so with a single slide this text can only come from
    // Prev, which writes the counter even when it cannot move.
    EXPECT_EQ(counter(s), "1/1");
}

TEST_F(HowToSlideTest, NoSlidesIsAnErrorNotACrash) {
    // The index was 5 before adoption, so the 0 checked below shows that it is reset even without
    // slides.
    HowToSlide& s = make(0);
    EXPECT_TRUE(app.log().contains("HowToSlide on Canvas: no slides", LogLevel::Error));
    EXPECT_FALSE(prevShown());
    EXPECT_FALSE(nextShown());
    // With an empty list neither call may move the index, as any step would point at a picture
    // that does not exist.
    s.Next();
    s.Prev();
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(picture(s), "");
}

}  // namespace
}  // namespace arbook
