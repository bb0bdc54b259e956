#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "DesktopMediaFixture.h"

using namespace arbook;
using namespace arbook::testing;

namespace {

// Every video and clip of the demo book decodes, and is as long as its sidecar says (the headless
// backend, and with it every scenario, goes by the sidecars); every video has frames, every clip
// has sound.
TEST_F(DesktopMediaFixture, TheDemoMediaDecodeToTheirSidecarLengths) {
    const std::filesystem::path book = std::filesystem::path(ARBOOK_SOURCE_DIR) / "books/demo";
    int checked = 0;
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(book)) {
            const auto file = entry.path();
            const auto ext = file.extension();
            if (ext != ".mp4" && ext != ".wav") continue;
            // The camera video is the tracker's input, not content: it has no sidecar.
            if (file.parent_path().filename() == "camera") continue;
            SCOPED_TRACE(file.string());
            double expected = 0;
            std::ifstream(file.string() + ".length") >> expected;
            ASSERT_GT(expected, 0);
            std::string error;
            if (ext == ".mp4") {
                auto s = video->open(file, error);
                ASSERT_TRUE(s) << error;
                ASSERT_TRUE(settle([&] { return s->canPlay(); }));
                EXPECT_NEAR(s->length(), expected, 1.0 / 15);
                ASSERT_TRUE(s->currentFrame());
                EXPECT_EQ(s->currentFrame()->width, 320);
            } else {
                auto v = audio->open(file, error);
                ASSERT_TRUE(v) << error;
                ASSERT_TRUE(settle([&] { return std::isfinite(v->length()); }));
                EXPECT_NEAR(v->length(), expected, 1e-3);
            }
            ++checked;
        }
    }
    EXPECT_GE(checked, 24);
    EXPECT_FALSE(app.log().contains("", LogLevel::Error));
}

}  // namespace
