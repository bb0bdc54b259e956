// Draws of the random-number table under a seeded generator: how many, from which range, the same
// numbers for the same seed, and what unreadable bounds do.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "lessons/Lesson2_4_Random/Lesson2_4_Random.h"
#include "platform/App.h"
#include "platform/storage/Random.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace arbook;

namespace {

// The lesson on an app of its own with a seeded generator.
struct RandomRig {
    // The seeded generator is provided before the lesson component is added, so the lesson finds
    // it whenever it first asks for one.
    explicit RandomRig(std::uint32_t seed = 42) {
        app.services().provide<Random>(std::make_unique<Random>(seed));
        lesson = &app.createNode("Lesson").addComponent<Lesson2_4_Random>();
        lesson->canvasMain = Ref<Node>(&app.createNode("Main"));
        lesson->canvasInput = Ref<Node>(&app.createNode("Input"));
        lesson->table = Ref<Node>(&app.createNode("Table"));
        // The cells' parent hangs under the table node, so hiding the table hides the cells with
        // it.
        lesson->posTon = Ref<Node>(&app.createNode("Cells", lesson->table.get()));
        Node& in = *lesson->canvasInput;
        lesson->min = Ref<InputField>(&app.createNode("Min", &in).addComponent<InputField>());
        lesson->max = Ref<InputField>(&app.createNode("Max", &in).addComponent<InputField>());
        Slider& s = app.createNode("Length", &in).addComponent<Slider>();
        s.max = 100000;
        lesson->length = Ref<Slider>(&s);
        lesson->lengthText = Ref<Text>(&app.createNode("LengthText", &in).addComponent<Text>());
        // The template stays outside the scene tree and is owned by the rig, while the lesson only
        // refers to it. Being declared after app, it is destroyed before the app.
        cell = app.createDetached("Cell");
        cell->addComponent<Text>();
        lesson->numberTemplate = Ref<Node>(cell.get());
        // Prepare runs last because the references above must be set by then.
        lesson->Prepare();
    }

    // Returns a reference to the lesson's own vector, which the next draw on the same lesson
    // changes. Copy the result to compare it with a later one.
    const std::vector<int>& draw(const std::string& lo, const std::string& hi, float count) {
        lesson->min->text = lo;
        lesson->max->text = hi;
        lesson->length->value = count;
        lesson->ProcessRandom();
        return lesson->RandomNumber;
    }

    App app;
    Lesson2_4_Random* lesson = nullptr;
    std::unique_ptr<Node> cell;
};

// Inheriting the rig gives each test a new app seeded with 42, and leaves RandomRig usable by
// itself where a test needs a second app.
class RandomTableTest : public ::testing::Test, protected RandomRig {};

TEST_F(RandomTableTest, DrawsTheSliderCountWithinTheBoundsBothIncluded) {
    const struct {
        const char* name;
        const char *lo, *hi;
        float count;
        std::size_t wantCount;
        int wantMin, wantMax;
    } cases[] = {
        {"die range", "1", "6", 10, 10, 1, 6},
        {"equal bounds", "5", "5", 7, 7, 5, 5},
        {"bounds in the wrong order", "6", "1", 200, 200, 1, 6},
        {"largest int as maximum", "2147483646", "2147483647", 50, 50, INT_MAX - 1, INT_MAX},
        {"smallest int as minimum", "-2147483648", "-2147483647", 50, 50, INT_MIN, INT_MIN + 1},
        {"fractional count rounds up", "0", "9", 2.5f, 3, 0, 9},
        {"zero count draws nothing", "0", "9", 0, 0, 0, 9},
    };
    // All rows run on one rig, so each draw has to replace the one before. The zero count follows
    // a draw of three numbers and thus also proves that old numbers are dropped.
    for (const auto& c : cases) {
        const auto& got = draw(c.lo, c.hi, c.count);
        ASSERT_EQ(got.size(), c.wantCount) << c.name;
        for (int v : got) {
            EXPECT_GE(v, c.wantMin) << c.name;
            EXPECT_LE(v, c.wantMax) << c.name;
        }
    }
}

TEST_F(RandomTableTest, BothEndsOfTheRangeComeUp) {
    // With six equally likely faces, the chance that 600 draws miss a given one is (5/6)^600, far
    // below one in 10^40.
    const auto& got = draw("1", "6", 600);
    for (int face = 1; face <= 6; ++face) {
        EXPECT_NE(std::find(got.begin(), got.end(), face), got.end()) << face;
    }
}

TEST_F(RandomTableTest, TheSameSeedGivesTheSameDraw) {
    // A copy, since the second draw on this app overwrites the vector behind the reference.
    const std::vector<int> first = draw("1", "100", 20);
    RandomRig other;  // a second app, seeded alike
    EXPECT_EQ(other.draw("1", "100", 20), first);
    EXPECT_NE(draw("1", "100", 20), first);  // the generator goes on within one app
}

TEST_F(RandomTableTest, DrawShowsOneCellPerNumberWithThousandsSeparators) {
    // Equal bounds fix each number at 1000, so the cell text can be compared exactly.
    draw("1000", "1000", 3);
    app.tick(1.0 / 60);
    ASSERT_EQ(lesson->posTon->childCount(), 3u);
    for (Node* c : lesson->posTon->children()) EXPECT_EQ(c->getComponent<Text>()->text, "1,000");
    EXPECT_TRUE(lesson->table->activeInHierarchy());
    EXPECT_FALSE(lesson->canvasInput->activeInHierarchy());

    draw("1", "6", 2);  // a new draw replaces the whole table
    // The count is read after a frame has run: 2 cells are expected, not 3 + 2 = 5.
    app.tick(1.0 / 60);
    EXPECT_EQ(lesson->posTon->childCount(), 2u);
    EXPECT_EQ(lesson->delList.size(), 2u);
}

TEST_F(RandomTableTest, UnreadableBoundDiscardsTheLastDrawAndKeepsTheScreen) {
    draw("1", "6", 4);
    // The successful draw left the table showing. Prepare brings the input screen back, which the
    // refused draws must then leave in place.
    lesson->Prepare();
    // A word, a fraction and a number above the int maximum of 2147483647 are all refused. Only
    // the first pair has four old numbers to discard; the others start from an empty list.
    for (auto [lo, hi] : {std::pair{"1", "six"}, {"1.5", "6"}, {"1", "99999999999"}}) {
        EXPECT_TRUE(draw(lo, hi, 4).empty()) << lo << " " << hi;
        EXPECT_TRUE(lesson->canvasInput->activeInHierarchy());
        EXPECT_FALSE(lesson->table->activeInHierarchy());
    }
}

TEST_F(RandomTableTest, EmptyBoundDoesNothing) {
    draw("1", "6", 4);
    // Must be a copy: draw returns this same vector, and comparing it with itself would pass
    // whatever happened. The numbers also have to survive Prepare for the checks below to hold.
    const std::vector<int> kept = lesson->RandomNumber;
    lesson->Prepare();
    EXPECT_EQ(draw("", "6", 4), kept);
    EXPECT_EQ(draw("1", "", 4), kept);
    EXPECT_FALSE(lesson->table->activeInHierarchy());
}

TEST_F(RandomTableTest, LengthTextShowsTheRoundedCountWithTheUnitWord) {
    // 2.5 has to become 3, as in the draw itself; rounding halves to the even number would give 2.
    for (auto [v, want] : {std::pair{25.0f, "25 ตัว"}, {2.5f, "3 ตัว"}, {1234.0f, "1,234 ตัว"}, {0.0f, "0 ตัว"}}) {
        lesson->length->value = v;
        lesson->SetLengthText();
        EXPECT_EQ(lesson->lengthText->text, want) << v;
    }
}

}  // namespace
