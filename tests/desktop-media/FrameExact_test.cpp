#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MediaFiles.h"
#include "backends/ffmpeg/FfmpegVideoBackend.h"
#include "platform/App.h"

using namespace arbook;
using namespace arbook::testing;

namespace {

// Fixed-frame runs: every frame shows exactly the picture due, with no settling by the caller.
class FrameExactTest : public ::testing::Test {
protected:
    FrameExactTest() {
        dir = std::filesystem::temp_directory_path() / ("arbook-dmedia-exact-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        app.services().provide<VideoBackend>(std::make_unique<FfmpegVideoBackend>(app, true));
    }
    ~FrameExactTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    App app;
};

TEST_F(FrameExactTest, EveryFrameShowsThePictureDue) {
    writeVideo(dir / "clip.mp4", VideoSpec{});
    std::string error;
    auto s = app.service<VideoBackend>().open(dir / "clip.mp4", error);
    ASSERT_TRUE(s);
    auto& fs = static_cast<FfmpegVideoStream&>(*s);
    s->setLoop(true);
    s->play();
    app.tick(1.0 / 60);
    ASSERT_TRUE(s->canPlay());
    EXPECT_DOUBLE_EQ(fs.framePosition(), 0.0);
    for (int i = 0; i < 240; ++i) {  // 4 s: through the end and once round the loop
        app.tick(1.0 / 60);
        const double due = std::min(std::floor(s->position() * 10 + 1e-6) / 10, 2.9);  // 2.9: the last
        ASSERT_NEAR(fs.framePosition(), due, 1e-6) << "frame " << i << " at " << s->position();
        // A seek in a frame (as from a component's update) shows its picture from the next frame.
        if (i == 100) s->seek(2.45);
    }
}

TEST_F(FrameExactTest, AFileThatFailsDoesNotHoldTheFrame) {
    writeBytes(dir / "bad.mp4", std::vector<char>(100, 'x'));
    std::string error;
    auto s = app.service<VideoBackend>().open(dir / "bad.mp4", error);
    ASSERT_TRUE(s);
    s->play();
    app.tick(1.0 / 60);
    EXPECT_TRUE(static_cast<FfmpegVideoStream&>(*s).failed());
    EXPECT_TRUE(app.log().contains("bad.mp4", LogLevel::Error));
}

}  // namespace
