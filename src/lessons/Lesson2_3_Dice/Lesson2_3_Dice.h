#pragma once
// The dice experiment: a throw pushes the die up and gives it a random spin; once it has come to rest
// the probe reads the face on top and its counter goes up. A table shows each face's count and the
// total; it comes up by itself once every face has been counted at least once.

#include <vector>

#include "platform/Component.h"
#include "platform/MissingReference.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/storage/Random.h"

namespace arbook {

class CheckFace;
class Node;
class Rigidbody;
class Text;

class Lesson2_3_Dice : public Component {
public:
    static inline Ref<Lesson2_3_Dice> instance;  // the live lesson (the last one created)

    Ref<Node> canvasMain;              // main panel with the die and the throw controls
    Ref<Node> table;                   // the tally table panel
    Ref<Rigidbody> dice;               // the die; its node is moved and pushed
    Ref<CheckFace> checker;            // the top-face probe
    float F = 0;                       // upward force of a throw
    float Tx = 0, Ty = 0, Tz = 0;      // bounds of the random torque about each axis
    std::vector<Ref<Text>> resultText; // entry i shows the count of face i + 1
    std::vector<int> resultValue;      // one counter per face; its length is the number of faces
    Ref<Text> resultSumText;           // shows the total
    int resultSumValue = 0;            // the total, recomputed by SetTable
    bool isResetPosBeforeShake = false;  // put the die back at its start point before each throw

    bool isShacking = false;  // a throw is being watched

    // Becomes the instance.
    void onCreate() override;
    // Every activation: the main panel and the die at its start point (counts are kept).
    void onEnable() override { Prepare(); }
    // While a throw is watched: logs the die's motion, and counts the top face once it rests. A die
    // that has fallen off its board ends the throw uncounted (an error line) and goes back to its start.
    void onUpdate() override;

    // Shows the main panel, hides the table, puts the die 0.028 units above its parent's origin.
    void Prepare();
    // Throws the die at the end of this frame, unless a throw is being watched then.
    void ShakeDice();
    // Shows the table panel alone and fills it.
    void GotoTable();
    // Writes each count and the total into the table.
    void SetTable();
    // Sets every count to 0 and refreshes the table.
    void DeleteData();
    // True when every face has come up at least once (true with no faces).
    bool CheckResult();

private:
    Routine throwDice();
    void placeAtStart();
    void show(const Ref<Node>& panel, bool on, const char* field);
    Random& random();

    MissingOnce missing_;
    Random ownRandom_;  // used only when the app has no Random service
};

}  // namespace arbook
