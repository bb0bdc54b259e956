/*
 * Passes a press to the live game as a right or wrong tap and then removes the whole target. The
 * game's state is polled in onUpdate(), so the game needs no list of its targets to clear them at
 * the end.
 */
#include "lessons/Lesson2_11/ClickHedgehog.h"

#include "lessons/Lesson2_11/Lesson2_11.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(ClickHedgehog) {
    type.about("the tappable part of one target of the tap-the-target game");
    type.field("isCorrect", &ClickHedgehog::isCorrect, "a tap on this target counts as right");
}

Node& ClickHedgehog::target() const {
    Node* parent = node().parent();
    return parent ? *parent : node();
}

void ClickHedgehog::onColliderPress() {
    Lesson2_11* game = Lesson2_11::instance.get();
    if (!game) {
        log().error("ClickHedgehog on " + node().path() + ": Lesson2_11.instance is not set");
    } else {
        game->AddScore(isCorrect);
    }
    // The target goes even when no game was there to score it.
    target().destroy();
}

void ClickHedgehog::onUpdate() {
    Lesson2_11* game = Lesson2_11::instance.get();
    if (game && game->state == "End") target().destroy();
}

}  // namespace arbook
