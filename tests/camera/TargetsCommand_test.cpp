/*
 * Runs the target-building command in process on small generated images and checks its exit code,
 * its two text streams and the files it leaves. The fixture fills a scratch folder with good pages
 * and with input that must fail; build() packs the arguments into options, and run() empties both
 * streams before calling buildTargets, so assertions see only the latest run. Ratings and
 * explanations are looked for in out; progress, warnings and errors in err. The two image tests at
 * the end add a checkerboard, to show that repetition lowers a rating, and read back the feature
 * drawings.
 */
#include "app/TargetsCommand.h"

#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <iterator>
#include <sstream>

#include "backends/opencv/TargetDataset.h"
#include "camera/CameraTestFiles.h"

namespace arbook {
namespace {

using testing::ScratchFolder;

// Sets only the four fields that the tests vary. explain and show keep their defaults, so a test
// that needs them sets them on the returned object before run().
TargetsBuildOptions build(std::vector<std::string> images, std::string out, double width, int warnBelow) {
    TargetsBuildOptions o;
    o.images = std::move(images);
    o.out = std::move(out);
    o.widthMetres = width;
    o.warnBelow = warnBelow;
    return o;
}

class TargetsCommandTest : public ::testing::Test {
protected:
    TargetsCommandTest() : dir("targets") {
        cv::imwrite((dir / "pageA.png").string(), testing::makeTexturedPage(240, 320, 1));
        cv::imwrite((dir / "pageB.png").string(), testing::makeTexturedPage(240, 320, 2));
        // cv::Mat takes rows first, so this page is 240 wide and 320 high. One flat grey gives a
        // readable image with nothing in it to track, which is how it draws a warning instead of
        // an error.
        cv::imwrite((dir / "blank.png").string(), cv::Mat(320, 240, CV_8UC3, cv::Scalar(230, 230, 230)));
        // Has a picture's extension but text inside, so it exists and can be opened, and fails
        // only when it is decoded. That keeps "not an image" apart from "no such file".
        std::ofstream(dir / "notes.png") << "not a picture";
        // A plain file where an output path expects a folder: no folder can be made beneath it.
        std::ofstream(dir / "file.txt") << "a file, not a folder";
    }
    // Returns the command's exit code. Without emptying the streams, a test that runs the command
    // several times would find the messages of an earlier run and pass or fail on them.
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
    // The fixture makes no data folder, so success here also shows that the command creates the
    // output's parent folder.
    ASSERT_EQ(run(build({image("pageA.png"), image("pageB.png")}, (dir / "data/Book").string(), 0.25, 40)), 0) << err.str();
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
    ASSERT_EQ(run(build({image("pageA.png"), image("blank.png")}, (dir / "Book").string(), 0.21, 40), true), 0) << err.str();
    EXPECT_NE(err.str().find("\r["), std::string::npos);
    EXPECT_NE(err.str().find("2/2 blank"), std::string::npos);
    EXPECT_NE(err.str().find("warning: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("blank"), std::string::npos);
    // The plain name would be found in the progress text, so the search includes the closing quote
    // and the verb that belong to a warning.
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
    // Each row has its own output name, so a file left by one row cannot be mistaken for the
    // output of another. The last row names a folder and no file in it.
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
        EXPECT_EQ(run(build(c.images, c.out, c.width, c.warnBelow)), 1) << c.message;
        // The message must directly follow "error: ", but it may be just the start of the text:
        // the "--width-m" row pins which option is blamed and leaves the rest of the wording free.
        EXPECT_NE(err.str().find("error: " + c.message), std::string::npos) << err.str();
        EXPECT_FALSE(std::filesystem::exists(c.out + ".dat")) << c.out;
    }
}

TEST_F(TargetsCommandTest, AnOutputNamedWithItsExtensionWritesThatFileAndAReplacementSaysSo) {
    // The order matters. "Book.xml" comes first and finds an empty place; "Book.dat" and "Book"
    // then lead to the same pair of files and must report a replacement.
    for (const std::string& given : {std::string("Book.xml"), std::string("Book.dat"), std::string("Book")}) {
        const bool first = given == "Book.xml";
        ASSERT_EQ(run(build({image("pageA.png")}, (dir / "out" / given).string(), 0.21, 40)), 0) << err.str();
        EXPECT_TRUE(std::filesystem::exists(dir / "out/Book.xml")) << given;
        EXPECT_TRUE(std::filesystem::exists(dir / "out/Book.dat")) << given;
        EXPECT_FALSE(std::filesystem::exists(dir / "out/Book.xml.xml")) << given;
        EXPECT_FALSE(std::filesystem::exists(dir / "out/Book.dat.xml")) << given;
        // Compares two truths, so it checks both directions: on the first round the notice must be
        // absent, on the later two it must be present.
        EXPECT_EQ(out.str().find("replacing the dataset that was there") != std::string::npos, !first) << given << ": " << out.str();
    }
    // Counts the folder's entries after all three runs. Two means just the .xml and the .dat, with
    // no stray file under a name not tested above.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), std::filesystem::directory_iterator()), 2);
}

// A checkerboard: every corner looks like every other.
cv::Mat checkerboard(int w, int h, int square) {
    cv::Mat board(h, w, CV_8UC3, cv::Scalar::all(255));
    for (int y = 0; y < h; y += square) {
        // Odd rows start one square further in. With square 40, row y = 0 begins at x = 0 and row
        // y = 40 at x = 40; the step of 80 then skips the white squares.
        for (int x = (y / square % 2) * square; x < w; x += 2 * square) {
            cv::rectangle(board, cv::Rect(x, y, square, square), cv::Scalar::all(0), cv::FILLED);
        }
    }
    return board;
}

// Reads the whole number that follows "PAGE: trackability ", and gives -1 when the page has no
// such line. std::stoi stops at the first character that is no digit, so the rest of the output
// does no harm.
int ratingIn(const std::string& out, const std::string& page) {
    const std::string key = page + ": trackability ";
    const std::size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + key.size()));
}

TEST_F(TargetsCommandTest, RepetitionIsRatedLowAndNamedAndTheRatingExplained) {
    cv::imwrite(image("checker.png"), checkerboard(480, 640, 40));
    TargetsBuildOptions options = build({image("pageA.png"), image("checker.png")}, (dir / "Book").string(), 0.21, 40);
    options.explain = true;
    ASSERT_EQ(run(options), 0) << err.str();
    const int textured = ratingIn(out.str(), "pageA"), checker = ratingIn(out.str(), "checker");
    EXPECT_GE(textured, 40) << out.str();
    // Needed beside the upper bound: a missing rating is -1, which would pass as "below 40".
    EXPECT_GE(checker, 0) << out.str();
    EXPECT_LT(checker, 40) << out.str();
    EXPECT_NE(err.str().find("page \"checker\" repeats itself"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("repetition"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("page \"pageA\" repeats itself"), std::string::npos) << err.str();
    // The parts, for each page.
    for (const char* part : {"  seen again: ", "  features: ", "  spread: ", "  distinct: "}) {
        // Finds the part once, then searches again from one character later. With two pages in the
        // run, the second hit shows that the part is not printed for one page alone.
        const std::size_t first = out.str().find(part);
        ASSERT_NE(first, std::string::npos) << part << "\n" << out.str();
        EXPECT_NE(out.str().find(part, first + 1), std::string::npos) << part;
    }
    EXPECT_NE(out.str().find("repetition, the whole rating is scaled down"), std::string::npos) << out.str();
}

TEST_F(TargetsCommandTest, ShowDrawsEachPagesFeatures) {
    TargetsBuildOptions options = build({image("pageA.png"), image("pageB.png")}, (dir / "Book").string(), 0.21, 40);
    options.show = (dir / "shown").string();
    ASSERT_EQ(run(options), 0) << err.str();
    for (const char* name : {"pageA", "pageB"}) {
        const cv::Mat drawn = cv::imread((dir / "shown" / (std::string(name) + ".png")).string(), cv::IMREAD_COLOR);
        ASSERT_FALSE(drawn.empty()) << name;
        // The page as the dataset takes it (longer side 512), in grey but for the drawn features.
        EXPECT_EQ(drawn.rows, 512);
        // The page is 240 by 320, so scaling the longer side to 512 is a factor of 1.6, and 240
        // becomes 384.
        EXPECT_EQ(drawn.cols, 384);
        std::vector<cv::Mat> bgr;
        cv::split(drawn, bgr);
        cv::Mat coloured;
        // OpenCV stores blue, green, red. A grey pixel has equal channels and gives 0 here, so
        // what stays above 100 is drawn colour. A pure green mark would not count, as its red and
        // blue are equal.
        cv::absdiff(bgr[2], bgr[0], coloured);
        EXPECT_GT(cv::countNonZero(coloured > 100), 500) << name;
    }
    EXPECT_NE(out.str().find("features of pageA drawn in"), std::string::npos) << out.str();
    // A folder that cannot be made is an error.
    options.show = (dir / "file.txt/shown").string();
    EXPECT_EQ(run(options), 1);
    EXPECT_NE(err.str().find("error: cannot make the output folder"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace arbook
