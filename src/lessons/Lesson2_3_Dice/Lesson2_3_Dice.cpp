/*
 * Runs a dice throw from the push to the tally. ShakeDice starts the throwDice routine, which
 * pushes and spins the die and sets isShacking a frame later; from then on onUpdate polls the die
 * until it rests, asks the probe for the top face and raises its counter. isShacking ties the two
 * together: throwDice gives up while it is set, and onUpdate clears it on each way a throw can
 * end. The counters in resultValue decide in CheckResult whether the table opens, and SetTable
 * writes them out with their total.
 */
#include "lessons/Lesson2_3_Dice/Lesson2_3_Dice.h"

#include <string>

#include "lessons/Lesson2_3_Dice/CheckFace.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/NumberFormat.h"
#include "platform/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"

namespace arbook {

ARBOOK_REGISTER(Lesson2_3_Dice) {
    type.required("canvasMain", &Lesson2_3_Dice::canvasMain)
        .required("table", &Lesson2_3_Dice::table)
        .required("dice", &Lesson2_3_Dice::dice)
        .required("checker", &Lesson2_3_Dice::checker)
        .field("F", &Lesson2_3_Dice::F)
        .field("Tx", &Lesson2_3_Dice::Tx)
        .field("Ty", &Lesson2_3_Dice::Ty)
        .field("Tz", &Lesson2_3_Dice::Tz)
        .field("resultText", &Lesson2_3_Dice::resultText)
        .field("resultValue", &Lesson2_3_Dice::resultValue)
        .required("resultSumText", &Lesson2_3_Dice::resultSumText)
        .field("resultSumValue", &Lesson2_3_Dice::resultSumValue)
        .field("isResetPosBeforeShake", &Lesson2_3_Dice::isResetPosBeforeShake)
        .state("isShacking", [](const Lesson2_3_Dice& d) { return d.isShacking; })
        .op("Prepare", &Lesson2_3_Dice::Prepare)
        .op("ShakeDice", &Lesson2_3_Dice::ShakeDice)
        .op("GotoTable", &Lesson2_3_Dice::GotoTable)
        .op("SetTable", &Lesson2_3_Dice::SetTable)
        .op("DeleteData", &Lesson2_3_Dice::DeleteData)
        .op("CheckResult", &Lesson2_3_Dice::CheckResult)
        .global("instance", &Lesson2_3_Dice::instance, Ref<Lesson2_3_Dice>());
}

namespace {

constexpr float kStartHeight = 0.028f;  // the die's resting height above its parent's origin
constexpr float kRestSquared = 1e-10f;  // a velocity counts as zero below this squared length
// A die this far below its start point (in its parent's units) has left its board: it would fall for
// ever and the throw would be watched for ever.
constexpr float kLeftBoardDrop = 2.0f;

// Comparing squares saves a square root. The limit 1e-10 stands for a length of 0.00001, so a
// velocity of 0.001 along one axis (1e-6 squared) still counts as moving.
bool moving(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z >= kRestSquared; }

std::string vectorText(const Vec3& v) {
    return "(" + formatFixed(v.x, 2) + ", " + formatFixed(v.y, 2) + ", " + formatFixed(v.z, 2) + ")";
}

}  // namespace

void Lesson2_3_Dice::onCreate() { instance = this; }

// Looked up on each call, so a shared generator takes over from the lesson's own as soon as the
// app offers one.
Random& Lesson2_3_Dice::random() {
    Random* shared = app().services().find<Random>();
    return shared ? *shared : ownRandom_;
}

void Lesson2_3_Dice::show(const Ref<Node>& panel, bool on, const char* field) {
    if (missing_.check(*this, static_cast<bool>(panel), field)) panel->setActive(on);
}

void Lesson2_3_Dice::placeAtStart() {
    if (missing_.check(*this, static_cast<bool>(dice), "dice")) dice->node().setLocalPosition(Vec3(0, kStartHeight, 0));
}

void Lesson2_3_Dice::Prepare() {
    show(canvasMain, true, "canvasMain");
    show(table, false, "table");
    placeAtStart();
}

void Lesson2_3_Dice::ShakeDice() { startRoutine(throwDice()); }

Routine Lesson2_3_Dice::throwDice() {
    co_await endOfFrame();
    // Tested after the wait, so the flag's value at the end of the frame decides, not its value
    // when ShakeDice was called.
    if (isShacking) co_return;
    if (!missing_.check(*this, static_cast<bool>(dice), "dice")) co_return;
    if (isResetPosBeforeShake) placeAtStart();
    dice->addForce(Vec3(0, F, 0), ForceMode::Force);
    Random& r = random();
    // The three draws are separate statements because C++ does not fix the order in which function
    // arguments are evaluated; this way the generator's sequence goes to x, y and z in that order.
    const float x = r.uniformFloat(-Tx, Tx);
    const float y = r.uniformFloat(-Ty, Ty);
    const float z = r.uniformFloat(-Tz, Tz);
    dice->addTorque(Vec3(x, y, z), ForceMode::Force);
    // Watched only from the frame after next, so a physics step has moved the die before its first
    // test for rest.
    co_await endOfFrame();
    isShacking = true;
}

void Lesson2_3_Dice::onUpdate() {
    if (!isShacking) return;
    if (!missing_.check(*this, static_cast<bool>(dice), "dice")) {
        // Without this the throw would stay open for good and block each later one.
        isShacking = false;
        return;
    }
    // The limit is 0.028 - 2 = -1.972 in the parent's units. It is tested before the rest check,
    // so a die lying still below the board is not counted either.
    if (dice->node().localPosition().y < kStartHeight - kLeftBoardDrop) {
        log().error(typeName() + " on " + node().path() + ": the die left its board; the throw is not counted");
        // Both velocities are zeroed so the die does not carry its fall on from the start point.
        dice->setVelocity(Vec3(0));
        dice->setAngularVelocity(Vec3(0));
        placeAtStart();
        isShacking = false;
        return;
    }
    const Vec3 v = dice->velocity();
    const Vec3 w = dice->angularVelocity();
    if (moving(v)) log().info("Dice Velocity => " + vectorText(v));
    if (moving(w)) log().info("Dice Angular Velocity => " + vectorText(w));
    // Both have to be near zero: at the top of its flight the die can have almost no linear
    // velocity while it still spins.
    if (moving(v) || moving(w)) return;
    // A missing probe gives the same -1 as an unreadable face: the throw ends uncounted and is not
    // tried again.
    const int face = missing_.check(*this, static_cast<bool>(checker), "checker") ? checker->CheckRaycast() : -1;
    if (face != -1) {
        // A face numbered beyond the counters is a scene fault; it is reported, never written past the end.
        if (face >= 1 && face <= static_cast<int>(resultValue.size())) {
            // Faces count from 1 and the vector from 0, so face 6 raises entry 5.
            ++resultValue[static_cast<std::size_t>(face - 1)];
        } else {
            log().error(typeName() + " on " + node().path() + ": face " + std::to_string(face) +
                        " has no counter in resultValue");
        }
    }
    // Asked after uncounted throws too, so once no counter is zero, each throw that comes to rest
    // opens the table.
    if (CheckResult()) GotoTable();
    isShacking = false;
}

void Lesson2_3_Dice::GotoTable() {
    show(canvasMain, false, "canvasMain");
    show(table, true, "table");
    SetTable();
}

void Lesson2_3_Dice::SetTable() {
    // The total starts again from 0 on each call, so refreshing the table twice does not double
    // it. Counts without a text entry are still added.
    resultSumValue = 0;
    for (std::size_t i = 0; i < resultValue.size(); ++i) {
        if (i < resultText.size() && resultText[i]) resultText[i]->setText(std::to_string(resultValue[i]));
        resultSumValue += resultValue[i];
    }
    if (missing_.check(*this, static_cast<bool>(resultSumText), "resultSumText")) {
        resultSumText->setText(std::to_string(resultSumValue));
    }
}

void Lesson2_3_Dice::DeleteData() {
    // The entries are zeroed rather than removed, because the vector's length is the number of
    // faces; an empty one would make CheckResult true.
    for (int& count : resultValue) count = 0;
    SetTable();
}

bool Lesson2_3_Dice::CheckResult() {
    for (int count : resultValue) {
        if (count == 0) return false;
    }
    return true;
}

}  // namespace arbook
