#pragma once
// Shared set-up for the lesson tests: an app with the UI services on a 1080 by 1920 screen, a root
// canvas, and helpers that build screen elements and components configured before they enter the
// scene (as scene data would configure them).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInstall.h"

namespace arbook::lessontest {

inline constexpr double kFrame = 1.0 / 60;

class LessonTest : public ::testing::Test {
protected:
    LessonTest() {
        installUi(app);
        canvas = &app.createNode("Canvas");
        canvas->addComponent<Canvas>();
    }

    // An element with a RectTransform (and an Image when `image`) under `parent` (the canvas).
    Node& element(const std::string& name, Vec2 anchored, Vec2 size = {100, 100}, Node* parent = nullptr,
                  bool image = true) {
        Node& n = app.createNode(name, parent ? parent : canvas);
        auto& rt = n.addComponent<RectTransform>();
        rt.anchoredPosition = anchored;
        rt.size = size;
        if (image) n.addComponent<Image>();
        return n;
    }
    Node& panel(const std::string& name, Node* parent = nullptr) {
        return app.createNode(name, parent ? parent : canvas);
    }
    // Adds a component of type T to a new detached node, lets `configure` set its fields, and puts it
    // in the scene, so that its creation hook sees the configured fields.
    template <class T, class F>
    T& adopt(const std::string& name, F configure) {
        std::unique_ptr<Node> n = app.createDetached(name);
        T& c = n->addComponent<T>();
        configure(c);
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(n));
        app.adopt(std::move(nodes));
        return c;
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) app.tick(kFrame);
    }
    bool logged(const std::string& line, std::uint64_t from = 0) {
        for (const LogLine& l : app.log().lines()) {
            if (l.seq >= from && l.text == line) return true;
        }
        return false;
    }
    static Vec2 screenPos(const Node& n) { return RectTransform::frameOf(n).origin; }

    App app;
    Node* canvas = nullptr;
};

inline void expectColor(const Color& c, float r, float g, float b, float a = 1) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

}  // namespace arbook::lessontest
