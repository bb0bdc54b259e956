#include <gtest/gtest.h>

#include "platform/App.h"
#include "platform/Node.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Text.h"

using namespace arbook;

// A text is drawn up to a bounded size, cut only between characters.
TEST(TextShown, LongTextsAreCutAtACharacterBoundaryAndShortOnesShownWhole) {
    const std::string thai = "\xE0\xB8\x81";  // ก, three bytes
    const struct {
        const char* name;
        std::string text;
        std::size_t shownBytes;
    } rows[] = {
        {"short", "42|7", 4},
        {"exactly the cap", std::string(Text::kMaxShownBytes, 'a'), Text::kMaxShownBytes},
        {"ten megabytes", std::string(10u << 20, 'a'), Text::kMaxShownBytes},
        // 16384 = 3 * 5461 + 1: the last whole ก ends at byte 16383.
        {"three-byte characters", [&] { std::string s; for (int i = 0; i < 6000; ++i) s += thai; return s; }(), 16383},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Text t;
        t.text = row.text;
        const std::string_view shown = t.shown();
        EXPECT_EQ(shown.size(), row.shownBytes);
        EXPECT_EQ(shown, std::string_view(row.text).substr(0, row.shownBytes));
    }
}

// A text that came from outside with ill-formed UTF-8 is read back (by `expect field`, `dump`) with
// replacement characters instead of stopping the run.
TEST(TextShown, IllFormedUtf8ReadsBackWithReplacementCharacters) {
    App app;
    Text& t = app.createNode("Label").addComponent<Text>();
    t.text = "42\xFF|7";
    EXPECT_EQ(fieldText(t, "text"), std::optional<std::string>("\"42\xEF\xBF\xBD|7\""));
}
