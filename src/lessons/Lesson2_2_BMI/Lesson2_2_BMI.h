#pragma once
// The BMI lesson: a pupil types weight (kg) and height (cm), sees the BMI with one decimal, and the
// class's values are collected into a stem-and-leaf table (stem: whole part, leaf: tenths digit).
// Screen states: input (main + input panels), result (main + result panels), table (table alone).

#include <string>
#include <vector>

#include "lessons/Lesson2_2_BMI/BMI_Table.h"
#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"

namespace arbook {

class InputField;
class Node;
class Text;

class Lesson2_2_BMI : public Component {
public:
    static inline Ref<Lesson2_2_BMI> instance;  // the live lesson (the last one created)

    Ref<InputField> weight;     // body weight in kilograms
    Ref<InputField> tall;       // height in centimetres
    Ref<Text> resultBMI;        // shows the computed BMI
    Ref<Node> canvasMain;       // main panel, shown with the input and the result panel
    Ref<Node> table;            // the stem-and-leaf table panel, shown alone
    Ref<Node> canvasInput;      // the input panel
    Ref<Node> canvasBMI;        // the result panel
    Ref<Node> numberTemplate;   // one cell holding a Text: used for stems and leaves
    Ref<Node> rowTemplate;      // one row container for the leaves of one stem
    Ref<Node> posTon;           // parent of the stem cells
    Ref<Node> posBi;            // parent of the leaf rows
    std::vector<BMI_Table> BMIs;  // recorded stems, by ton ascending

    // Becomes the instance.
    void onCreate() override;
    // Every activation puts the panels into their first state.
    void onEnable() override { Prepare(); }

    // Shows the main and input panels, hides the result and table panels.
    void Prepare();
    // Computes the BMI from the two fields, shows it, records it and shows the result panel; does
    // nothing for an empty or unreadable field, and records nothing for a result that is not a number.
    void ProcessBMI();
    // Records a BMI given as its "F1" text; false (nothing recorded) when the text has no point or
    // its pieces are not 32-bit whole numbers.
    bool Add_BMI(const std::string& num);
    // Position of stem `n` in `list` (the last match; 0 without one) and sets haveBMI.
    int GetIndex(int n, const std::vector<BMI_Table>& list);
    // Shows the table panel alone and rebuilds the table.
    void GotoTable();
    // Rebuilds the table's nodes from BMIs, destroying the previous build first.
    void SetTable();
    // Destroys the table's nodes and forgets every recorded value.
    void DeleteData();

    bool haveBMI = false;  // whether the last GetIndex found its stem
    // Nodes the last table build made (stem cells and leaf rows; leaf cells go with their rows).
    std::vector<Ref<Node>> delList;

private:
    void show(const Ref<Node>& panel, bool on, const char* field);
    Node* makeCell(const Ref<Node>& parentRef, const char* parentField, int value);
    MissingOnce missing_;
};

}  // namespace arbook
