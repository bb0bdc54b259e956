// Stem-and-leaf building of the BMI lesson: how recorded values become stems and sorted leaves, and
// which results are refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/Lesson2_2_BMI/Lesson2_2_BMI.h"
#include "platform/App.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace arbook;

namespace {

// Wires a complete lesson by hand: panels, the two input fields, the result text, the table's two
// parents and the templates for its cells and rows. Prepare comes last because the references must
// be set by then. Tests either record values directly with Add_BMI or go through the input fields
// with enter.
class BmiTest : public ::testing::Test {
protected:
    BmiTest() {
        Node& root = app.createNode("Lesson");
        lesson = &root.addComponent<Lesson2_2_BMI>();
        auto panel = [&](const char* name) { return Ref<Node>(&app.createNode(name)); };
        lesson->canvasMain = panel("Main");
        lesson->canvasInput = panel("Input");
        lesson->canvasBMI = panel("Result");
        lesson->table = panel("Table");
        lesson->posTon = Ref<Node>(&app.createNode("Stems", lesson->table.get()));
        lesson->posBi = Ref<Node>(&app.createNode("Leaves", lesson->table.get()));
        lesson->weight = Ref<InputField>(&app.createNode("Weight", lesson->canvasInput.get()).addComponent<InputField>());
        lesson->tall = Ref<InputField>(&app.createNode("Tall", lesson->canvasInput.get()).addComponent<InputField>());
        lesson->resultBMI = Ref<Text>(&app.createNode("BMI", lesson->canvasBMI.get()).addComponent<Text>());
        // The templates stay outside the app's node tree and are owned by the fixture's
        // unique_ptrs; the lesson only holds references to them.
        cell = app.createDetached("Cell");
        cell->addComponent<Text>();
        row = app.createDetached("Row");
        lesson->numberTemplate = Ref<Node>(cell.get());
        lesson->rowTemplate = Ref<Node>(row.get());
        lesson->Prepare();
    }

    // Weight is in kilograms and height in centimetres, both as typed text, so parsing is tested
    // along with the arithmetic.
    void enter(const std::string& w, const std::string& h) {
        lesson->weight->text = w;
        lesson->tall->text = h;
        lesson->ProcessBMI();
    }
    bool shown(const Ref<Node>& n) const { return n->activeInHierarchy(); }

    App app;
    Lesson2_2_BMI* lesson = nullptr;
    std::unique_ptr<Node> cell, row;
};

TEST_F(BmiTest, RecordedValuesBecomeStemsInOrderWithSortedLeaves) {
    // The text is split at the decimal point: "22.5" gives stem 22 and leaf 5. Leaves carry no
    // sign, so "-1.5" becomes stem -1 with leaf 5 and stays apart from stem 1.
    const struct {
        const char* name;
        std::vector<std::string> values;
        std::vector<BMI_Table> want;
    } cases[] = {
        {"first value", {"22.5"}, {{22, {5}}}},
        {"stems ordered, leaves sorted, duplicates kept", {"22.5", "19.8", "22.1", "22.5"}, {{19, {8}}, {22, {1, 5, 5}}}},
        {"whole-number BMI records leaf 0", {"20.0"}, {{20, {0}}}},
        {"a new smallest stem goes first", {"30.2", "18.4", "25.0"}, {{18, {4}}, {25, {0}}, {30, {2}}}},
        {"negative stems sort below", {"1.5", "-1.5"}, {{-1, {5}}, {1, {5}}}},
    };
    for (const auto& c : cases) {
        // All cases share one lesson, so the values of the case before have to go first.
        lesson->BMIs.clear();
        for (const auto& v : c.values) EXPECT_TRUE(lesson->Add_BMI(v)) << c.name << ": " << v;
        EXPECT_EQ(lesson->BMIs, c.want) << c.name;
    }
}

TEST_F(BmiTest, TextsThatAreNoRecordableBmiAddNothing) {
    lesson->Add_BMI("22.5");
    // Besides the non-finite texts, these fail for different reasons: "22" has no decimal point,
    // 3000000000 is above the 32-bit limit of 2147483647, "x" is no number, and "22." has nothing
    // after the point.
    for (const char* bad : {"Infinity", "-Infinity", "NaN", "22", "3000000000.0", "x.5", "22.", ""}) {
        EXPECT_FALSE(lesson->Add_BMI(bad)) << bad;
    }
    EXPECT_EQ(lesson->BMIs, (std::vector<BMI_Table>{{22, {5}}}));
}

TEST_F(BmiTest, GetIndexReportsTheLastMatchAndWhetherThereWasOne) {
    const std::vector<BMI_Table> list = {{19, {1}}, {22, {2}}, {22, {3}}};
    // Stem 22 stands at 1 and 2, and the later position wins.
    EXPECT_EQ(lesson->GetIndex(22, list), 2);
    EXPECT_TRUE(lesson->haveBMI);
    EXPECT_EQ(lesson->GetIndex(19, list), 0);
    EXPECT_TRUE(lesson->haveBMI);
    // A miss also returns 0, the same as a match at the front. Only haveBMI tells the two apart,
    // and it has to be read before the next GetIndex call overwrites it.
    EXPECT_EQ(lesson->GetIndex(40, list), 0);
    EXPECT_FALSE(lesson->haveBMI);
}

TEST_F(BmiTest, ProcessBmiComputesRoundsRecordsAndShowsTheResultPanel) {
    enter("62", "166");  // 62 / 1.66^2 = 22.4996...
    EXPECT_EQ(lesson->resultBMI->text, "22.5");
    EXPECT_EQ(lesson->BMIs, (std::vector<BMI_Table>{{22, {5}}}));
    EXPECT_TRUE(shown(lesson->canvasMain));
    EXPECT_TRUE(shown(lesson->canvasBMI));
    EXPECT_FALSE(shown(lesson->canvasInput));
}

TEST_F(BmiTest, TheBmiShowsTheFloatItComputedRoundedAsItReads) {
    // The float nearest to 22.05 is slightly smaller, about 22.049999, so rounding its exact value
    // would give 22.0. The expected 22.1 comes from rounding the digits as they are displayed.
    enter("88.2", "200");  // 88.2 / 2^2 = 22.05 in float arithmetic
    EXPECT_EQ(lesson->resultBMI->text, "22.1");
    EXPECT_EQ(lesson->BMIs, (std::vector<BMI_Table>{{22, {1}}}));
}

TEST_F(BmiTest, EmptyOrUnreadableFieldsChangeNothing) {
    lesson->resultBMI->text = "before";
    // The first pair spells out its type because the bare braces after it can't be deduced by
    // themselves. "1.6m" checks that trailing letters are refused, and "inf" that an infinite
    // weight is not accepted as a number.
    for (auto [w, h] : {std::pair{"", "160"}, {"50", ""}, {"fifty", "160"}, {"50", "1.6m"}, {"inf", "160"}}) {
        enter(w, h);
        EXPECT_EQ(lesson->resultBMI->text, "before") << w << " / " << h;
        EXPECT_TRUE(lesson->BMIs.empty());
        EXPECT_TRUE(shown(lesson->canvasInput));
        EXPECT_FALSE(shown(lesson->canvasBMI));
    }
}

TEST_F(BmiTest, ZeroHeightShowsInfinityAndRecordsNothing) {
    // Float division by zero doesn't stop the program: 50 / 0 gives infinity and 0 / 0 gives NaN.
    // Both reach the result text, but neither is recorded and the input panel stays open.
    enter("50", "0");
    EXPECT_EQ(lesson->resultBMI->text, "Infinity");
    enter("0", "0");
    EXPECT_EQ(lesson->resultBMI->text, "NaN");
    EXPECT_TRUE(lesson->BMIs.empty());
    EXPECT_TRUE(shown(lesson->canvasInput));
    EXPECT_FALSE(shown(lesson->canvasBMI));
}

TEST_F(BmiTest, TableIsRebuiltFromScratchAndEmptiedByDeleteData) {
    for (const char* v : {"22.5", "19.8", "22.1"}) lesson->Add_BMI(v);
    lesson->GotoTable();
    // The second call comes before a frame has removed the first call's nodes. After the tick
    // there must be two stems, not four.
    lesson->GotoTable();
    app.tick(1.0 / 60);  // destroyed nodes leave at the frame's end
    ASSERT_EQ(lesson->posTon->childCount(), 2u);
    EXPECT_EQ(lesson->posTon->child(0)->getComponent<Text>()->text, "19");
    EXPECT_EQ(lesson->posTon->child(1)->getComponent<Text>()->text, "22");
    ASSERT_EQ(lesson->posBi->childCount(), 2u);
    // Rows of leaves follow the order of the stems, so child 1 belongs to stem 22, whose leaves
    // are 1 and 5.
    Node* leaves22 = lesson->posBi->child(1);
    ASSERT_EQ(leaves22->childCount(), 2u);
    EXPECT_EQ(leaves22->child(0)->getComponent<Text>()->text, "1");
    EXPECT_EQ(leaves22->child(1)->getComponent<Text>()->text, "5");
    EXPECT_TRUE(shown(lesson->table));
    EXPECT_FALSE(shown(lesson->canvasMain));

    lesson->DeleteData();
    // The child counts are read after another rebuild and a tick, because nodes destroyed in a
    // frame remain children until it ends.
    lesson->GotoTable();
    app.tick(1.0 / 60);
    EXPECT_TRUE(lesson->BMIs.empty());
    EXPECT_EQ(lesson->posTon->childCount(), 0u);
    EXPECT_EQ(lesson->posBi->childCount(), 0u);
}

TEST_F(BmiTest, MissingPanelsAreReportedOnceAndSkipped) {
    lesson->canvasBMI.reset();
    lesson->Add_BMI("22.5");
    enter("62", "166");
    // Entered twice to show that the error is logged once, while the recording goes on: one leaf
    // from Add_BMI and one from each entry make {5, 5, 5}.
    enter("62", "166");
    int errors = 0;
    for (const auto& line : app.log().lines()) {
        if (line.text.find("canvasBMI is not set") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(lesson->BMIs, (std::vector<BMI_Table>{{22, {5, 5, 5}}}));
}

}  // namespace
