#pragma once
// The random-number table: the pupil picks how many numbers to draw with a slider and types the
// smallest and the largest; that many whole numbers are drawn uniformly between them (both
// included) and listed in a table.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"
#include "platform/storage/Random.h"

namespace arbook {

class InputField;
class Node;
class Slider;
class Text;

class Lesson2_4_Random : public Component {
public:
    static inline Ref<Lesson2_4_Random> instance;  // the live lesson (the last one created)

    Ref<Slider> length;          // how many numbers to draw
    Ref<InputField> min;         // the smallest number that may be drawn
    Ref<InputField> max;         // the largest number that may be drawn
    Ref<Text> lengthText;        // the slider's value with its unit word
    Ref<Node> canvasMain;        // main panel
    Ref<Node> canvasInput;       // input panel
    Ref<Node> table;             // the table of drawn numbers
    Ref<Node> numberTemplate;    // one cell holding a Text
    Ref<Node> posTon;            // parent of the number cells
    std::vector<int> RandomNumber;  // the drawn numbers, in drawing order

    // Becomes the instance.
    void onCreate() override;
    // Every activation puts the panels into their first state.
    void onEnable() override { Prepare(); }

    // Shows the main and input panels, hides the table.
    void Prepare();
    // Shows the slider's value as a whole number followed by " ตัว".
    void SetLengthText();
    // Draws as many numbers as the slider says between the two bounds and shows the table; nothing
    // for an empty bound; an unreadable bound discards the last draw and leaves the screen as it is.
    void ProcessRandom();
    // Shows the table panel alone and rebuilds the table.
    void GotoTable();
    // Rebuilds the number cells from RandomNumber, destroying the previous build first.
    void SetTable();
    // Destroys the cells and forgets the draw.
    void DeleteData();

    // The cells the last table build made.
    std::vector<Ref<Node>> delList;

private:
    void show(const Ref<Node>& panel, bool on, const char* field);
    void clearCells();
    Random& random();

    MissingOnce missing_;
    Random ownRandom_;  // used only when the app has no Random service
};

}  // namespace arbook
