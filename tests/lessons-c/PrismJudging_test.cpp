// Judging of one prism-quiz model: the prism answer with its selected faces, and the not-prism answer.
#include <gtest/gtest.h>

#include "lessons/Lesson4System/Lesson4Item.h"
#include "lessons/Lesson4System/Lesson4Surface.h"
#include "lessons/Lesson4System/Lesson4System.h"
#include "platform/App.h"
#include "platform/physics/Renderer.h"

namespace arbook {
namespace {

class PrismJudging : public ::testing::Test {
protected:
    // A model with faces A and B marked right and C not.
    void build(bool isPrism) {
        app.createNode("Quiz").addComponent<Lesson4System>();
        Node& itemNode = app.createNode("Item");
        for (const char* name : {"A", "B", "C"}) {
            Node& face = app.createNode(name, &itemNode);
            face.addComponent<Renderer>();
            auto& s = face.addComponent<Lesson4Surface>();
            s.isCorrect = std::string(name) != "C";
            faces.push_back(&s);
        }
        // A switched-off part of the model holds no face.
        Node& hidden = app.createNode("Hidden", &itemNode);
        hidden.setActive(false);
        hidden.addComponent<Lesson4Surface>();
        item = &itemNode.addComponent<Lesson4Item>();
        item->isPrism = isPrism;
        for (auto* f : faces) f->lesson4Item = item;
    }
    void select(std::initializer_list<int> which) {
        for (int i : which) faces[static_cast<std::size_t>(i)]->SetColor();
    }
    App app;
    Lesson4Item* item = nullptr;
    std::vector<Lesson4Surface*> faces;
};

TEST_F(PrismJudging, FacesAreGatheredFromActiveParts) {
    build(true);
    EXPECT_EQ(item->surfaces.size(), 3u);
}

struct Case {
    bool modelIsPrism;
    bool answeredPrism;
    std::vector<int> selected;  // 0 = A, 1 = B, 2 = C
    bool right;
};

TEST_F(PrismJudging, Table) {
    const std::vector<Case> cases = {
        {true, true, {0, 1}, true},      // exactly the right faces
        {true, true, {0}, false},        // one missing
        {true, true, {0, 1, 2}, false},  // one too many
        {true, true, {}, false},
        {true, false, {0, 1}, false},  // a prism answered not-prism, whatever was selected
        {false, false, {2}, true},     // not a prism, answered so, whatever the faces hold
        {false, true, {}, false},      // not a prism answered prism, even with nothing selected
        {false, true, {0, 1}, false},
    };
    build(true);
    for (const Case& c : cases) {
        item->ResetItem();
        item->isPrism = c.modelIsPrism;
        for (int i : c.selected) faces[static_cast<std::size_t>(i)]->SetColor();
        EXPECT_EQ(item->CheckAnswer(c.answeredPrism), c.right)
            << "prism " << c.modelIsPrism << " answered " << c.answeredPrism << " with " << c.selected.size();
        EXPECT_EQ(item->isCorrect, c.right);
    }
}

TEST_F(PrismJudging, SelectingTwiceDeselectsAndRepaints) {
    build(true);
    auto& quiz = *Lesson4System::instance;
    quiz.selectColor = Color{1, 0, 0, 1};
    quiz.deselectColor = Color{0, 0, 1, 1};
    select({0});
    EXPECT_TRUE(faces[0]->answer);
    EXPECT_EQ(faces[0]->node().getComponent<Renderer>()->color(), quiz.selectColor);
    select({0});
    EXPECT_FALSE(faces[0]->answer);
    EXPECT_EQ(faces[0]->node().getComponent<Renderer>()->color(), quiz.deselectColor);
}

TEST_F(PrismJudging, ResetWipesTheSelection) {
    build(true);
    select({0, 1});
    item->isActive = true;
    item->ResetItem();
    EXPECT_FALSE(item->isActive);
    for (auto* f : faces) EXPECT_FALSE(f->answer);
    EXPECT_FALSE(item->CheckAnswer(true));
}

}  // namespace
}  // namespace arbook
