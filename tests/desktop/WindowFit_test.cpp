// Where the window opens: the book's aspect, as large as fits in 90% of the display's usable area,
// centred; and the --window WxH text.

#include <gtest/gtest.h>

#include "backends/sdl/WindowFit.h"

using namespace arbook;

TEST(WindowFit, BookAspectFitsNinetyPercentOfTheUsableAreaCentred) {
    const struct {
        const char* name;
        WindowRect usable;
        int aspectW, aspectH;
        WindowRect want;
    } cases[] = {
        // A portrait book on a landscape display: the height decides (0.9 * 720 = 648).
        {"portrait on 1280x720", {0, 0, 1280, 720}, 1080, 1920, {458, 36, 364, 648}},
        {"portrait on 1920x1080", {0, 0, 1920, 1080}, 1080, 1920, {687, 54, 546, 972}},
        // A panel at the top takes 40 pixels: the window sits in what is left.
        {"below a top panel", {0, 40, 1920, 1040}, 1080, 1920, {697, 92, 526, 936}},
        // A landscape book on a portrait display: the width decides.
        {"landscape on a portrait display", {0, 0, 1080, 1920}, 1280, 720, {54, 687, 972, 546}},
        {"same aspect", {0, 0, 1280, 720}, 1920, 1080, {64, 36, 1152, 648}},
        // A second display to the right of the first.
        {"second display", {1920, 0, 1280, 720}, 1280, 720, {1984, 36, 1152, 648}},
        {"no aspect: the display's", {0, 0, 1000, 500}, 0, 0, {50, 25, 900, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowRect r = fitWindow(c.usable, c.aspectW, c.aspectH);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.width, c.want.width);
        EXPECT_EQ(r.height, c.want.height);
        // The whole window lies on the usable area.
        EXPECT_GE(r.x, c.usable.x);
        EXPECT_GE(r.y, c.usable.y);
        EXPECT_LE(r.x + r.width, c.usable.x + c.usable.width);
        EXPECT_LE(r.y + r.height, c.usable.y + c.usable.height);
    }
}

TEST(WindowFit, WindowSizeText) {
    const struct {
        const char* text;
        bool ok;
        int w, h;
    } cases[] = {
        {"1280x720", true, 1280, 720}, {"405X720", true, 405, 720}, {"0x720", false, 0, 0},
        {"1280x", false, 0, 0},        {"x720", false, 0, 0},       {"1280*720", false, 0, 0},
        {"-5x720", false, 0, 0},       {"12 80x720", false, 0, 0},  {"99999999x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int w = 0, h = 0;
        EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    int w = 0, h = 0;
    EXPECT_FALSE(parseWindowSize(nullptr, w, h));
}
