#pragma once
// An app with scripted touches and the nodes the drag components act on: a model, a content node to
// pan and a camera pivot, plus helpers that run one frame with given finger movements.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/input/SimInput.h"
#include "platform/App.h"
#include "platform/input/TouchInput.h"

namespace arbook::test {

// Degrees between two rotations (0 when they are the same turn).
inline float angleBetween(const Quat& a, const Quat& b) {
    const Quat q = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
    return glm::degrees(2.0f * std::atan2(glm::length(Vec3(q.x, q.y, q.z)), std::abs(q.w)));
}

#define EXPECT_TURN(got, want) EXPECT_LT(::arbook::test::angleBetween((got), (want)), 0.01f)

// A rotation of `degrees` about world X only.
inline Quat tiltOf(float degrees) { return eulerDegrees(Vec3(degrees, 0, 0)); }

class TouchTest : public ::testing::Test {
protected:
    App app;
    TouchInput& input = installSimInput(app);
    Node& content = app.createNode("Content");
    Node& model = app.createNode("Model", &content);
    Node& pivot = app.createNode("CamPos");
    Node& holder = app.createNode("Holder");

    void tick() { app.tick(1.0 / 60); }

    // Fingers go down at `starts` in one frame, then move by `deltas` in the next; both frames run.
    // The fingers stay down.
    void moveFingers(const std::vector<Vec2>& starts, const std::vector<Vec2>& deltas) {
        for (std::size_t i = 0; i < starts.size(); ++i) input.down(static_cast<int>(i), starts[i]);
        tick();
        for (std::size_t i = 0; i < deltas.size(); ++i) input.moveBy(static_cast<int>(i), deltas[i]);
        tick();
    }
    // One finger down at the centre moves by `delta`.
    void drag1(Vec2 delta) { moveFingers({{540, 960}}, {delta}); }
    // Two fingers move by the same `delta`.
    void drag2(Vec2 delta) { moveFingers({{400, 960}, {700, 960}}, {delta, delta}); }
    // Every finger lifts; the frame runs.
    void liftAll() {
        for (int id = 0; id < 4; ++id) input.up(id);
        tick();
    }
    // Number of error lines containing `text`.
    int errors(const std::string& text) const {
        int n = 0;
        for (const auto& line : const_cast<App&>(app).log().lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace arbook::test
