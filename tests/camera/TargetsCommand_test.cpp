#include "app/TargetsCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "backends/opencv/TargetDataset.h"
#include "camera/CameraTestFiles.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

class TargetsCommandTest : public ::testing::Test {
protected:
    TargetsCommandTest() : dir("targets") {
        cv::imwrite((dir / "pageA.png").string(), testing::makeTexturedPage(240, 320, 1));
        cv::imwrite((dir / "pageB.png").string(), testing::makeTexturedPage(240, 320, 2));
        cv::imwrite((dir / "blank.png").string(), cv::Mat(320, 240, CV_8UC3, cv::Scalar(230, 230, 230)));
        std::ofstream(dir / "notes.png") << "not a picture";
        std::ofstream(dir / "file.txt") << "a file, not a folder";
    }
    int run(TargetsBuildOptions options, bool terminal = false) {
        out.str("");
        err.str("");
        return buildTargets(options, out, err, terminal);
    }
    std::string image(const std::string& name) const { return (dir / name).string(); }

    ScratchFolder dir;
    std::ostringstream out, err;
};

TEST_F(TargetsCommandTest, BuildsBothFilesWithRatingsAndProgress) {
    ASSERT_EQ(run({{image("pageA.png"), image("pageB.png")}, (dir / "data/Book").string(), 0.25, 40}), 0) << err.str();
    EXPECT_TRUE(std::filesystem::exists(dir / "data/Book.xml"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data/Book.dat"));
    EXPECT_NE(out.str().find("pageA: trackability "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("pageB: trackability "), std::string::npos);
    // Not a terminal: one plain line per page, no carriage returns.
    EXPECT_NE(err.str().find("built 1/2: pageA\nbuilt 2/2: pageB\n"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find('\r'), std::string::npos);

    const TargetDataset dataset = TargetDataset::load((dir / "data/Book").string());
    ASSERT_EQ(dataset.targets().size(), 2u);
    EXPECT_EQ(dataset.targets()[0].name, "pageA");
    EXPECT_DOUBLE_EQ(dataset.targets()[0].width, 0.25);
    // Images are recorded relative to the dataset's folder.
    EXPECT_EQ(dataset.targets()[1].image, "../pageB.png");
}

TEST_F(TargetsCommandTest, TerminalRedrawsOneLineAndWarnsAboutPoorPages) {
    ASSERT_EQ(run({{image("pageA.png"), image("blank.png")}, (dir / "Book").string(), 0.21, 40}, true), 0) << err.str();
    EXPECT_NE(err.str().find("\r["), std::string::npos);
    EXPECT_NE(err.str().find("2/2 blank"), std::string::npos);
    EXPECT_NE(err.str().find("warning: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("blank"), std::string::npos);
    EXPECT_EQ(err.str().find("pageA\" rates"), std::string::npos) << "a good page is not warned about";
}

TEST_F(TargetsCommandTest, ErrorsNameTheCauseAndWriteNothing) {
    struct Case {
        std::vector<std::string> images;
        std::string out;
        double width;
        int warnBelow;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{image("missing.png")}, (dir / "E1").string(), 0.21, 40, "cannot read image " + image("missing.png") + ": no such file"},
        {{image("notes.png")}, (dir / "E2").string(), 0.21, 40, "cannot read image " + image("notes.png") + ": not an image"},
        {{image("pageA.png")}, (dir / "file.txt/sub/E3").string(), 0.21, 40, "cannot make the output folder"},
        {{image("pageA.png"), image("pageA.png")}, (dir / "E4").string(), 0.21, 40, "two images give the target name \"pageA\""},
        {{image("pageA.png")}, (dir / "E5").string(), 0, 40, "--width-m"},
        {{image("pageA.png")}, (dir / "E6").string(), 0.21, 101, "--warn-below"},
        {{image("pageA.png")}, (dir / "").string(), 0.21, 40, "--out must be DIR/NAME"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({c.images, c.out, c.width, c.warnBelow}), 1) << c.message;
        EXPECT_NE(err.str().find("error: " + c.message), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(c.out + ".dat")) << c.out;
    }
}

}  // namespace
}  // namespace arbook
