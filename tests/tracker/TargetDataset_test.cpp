/*
 * Builds small datasets from generated pages, writes them as a pair of ".xml" and ".dat" files,
 * and checks that loading returns the same targets, pictures and index, or fails with a message
 * that starts with the file at fault. Most tests follow one path: build into a fresh directory,
 * read a file's bytes, change them, write them back, and load again. The damage is made on a good
 * file, so each failure can be traced to one change. The last test leaves files aside and hands
 * altered hash tables straight to the descriptor index.
 */
#include "backends/opencv/TargetDataset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>

#include "backends/opencv/DatasetBuilder.h"
#include "backends/opencv/DatasetDat.h"
#include "backends/opencv/DatasetError.h"
#include "backends/opencv/DatasetXml.h"
#include "tracker/TestPages.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using testing::makeBlankPage;
using testing::makePage;

// Binary mode keeps every byte as stored, without newline translation. A file that cannot be
// opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is closed on return, so a load right after it sees all the
// bytes.
void spill(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The message of the DatasetError that `f` throws, or "" if it throws none.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const DatasetError& e) {
        // Other exception types are not caught here and fail the test. When nothing is thrown, the
        // empty result contains none of the expected texts, so the callers' checks fail as well.
        return e.what();
    }
    return "";
}

// Gives each test its own directory and removes it afterwards, so tests can damage files freely.
class TargetDatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time in separate
        // processes apart.
        dir = fs::temp_directory_path() / ("arbook-dataset-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Has no extension: the dataset's two files are this path with ".xml" and ".dat" added.
        base = (dir / "pages").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A dataset of two generated pages written to `base`.
    DatasetBuildReport buildTwo() {
        // The pictures are passed in memory, so "page-1.png" is only recorded and need not exist.
        // One page is upright and the other lies on its side, so swapped widths and heights would
        // show.
        return buildDataset({{"page-1", 0.21, "page-1.png", makePage(420, 594, 1)},
                             {"page-2", 0.148, "page-2.png", makePage(594, 420, 2)}},
                            base);
    }

    fs::path dir;
    std::string base;
};

TEST_F(TargetDatasetTest, RoundTripKeepsTargetsFeaturesAndIndex) {
    const DatasetBuildReport built = buildTwo();
    const TargetDataset loaded = TargetDataset::load(base);
    ASSERT_EQ(loaded.targets().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const DatasetTarget& a = built.dataset.targets()[i];
        const DatasetTarget& b = loaded.targets()[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_DOUBLE_EQ(b.width, a.width);
        EXPECT_EQ(b.image, a.image);
        EXPECT_EQ(b.imageSize, a.imageSize);
        EXPECT_EQ(b.rating, a.rating);
        // Must hold before the loop below indexes both lists by the same `k`.
        ASSERT_EQ(b.keypoints.size(), a.keypoints.size());
        EXPECT_GT(b.keypoints.size(), 100u);
        for (std::size_t k = 0; k < a.keypoints.size(); ++k) {
            // Compared without a tolerance: storing must not round the positions.
            EXPECT_EQ(b.keypoints[k].pt, a.keypoints[k].pt);
            EXPECT_EQ(b.keypoints[k].octave, a.keypoints[k].octave);
        }
        // The Hamming norm counts differing bits over all rows, so 0 means identical descriptors.
        EXPECT_EQ(cv::norm(a.descriptors, b.descriptors, cv::NORM_HAMMING), 0);
        ASSERT_FALSE(a.picture.empty());
        // Fatal on a mismatch, because cv::norm throws when the two sizes differ.
        ASSERT_EQ(b.picture.size(), a.picture.size());
        EXPECT_EQ(cv::norm(a.picture, b.picture, cv::NORM_INF), 0);
    }
    ASSERT_EQ(loaded.index().tables().size(), built.dataset.index().tables().size());
    EXPECT_EQ(loaded.index().tables()[0].ids, built.dataset.index().tables()[0].ids);
    // The loaded index answers as the built one: page 2's own descriptors find page 2.
    const auto matches = loaded.index().match(loaded.targets()[1].descriptors, 64, 0.8);
    ASSERT_FALSE(matches.empty());
    std::size_t right = 0;
    // The condition counts as 0 or 1. Only matches to target 1 at distance 0, a descriptor finding
    // its exact equal, are right.
    for (const auto& m : matches) right += m.target == 1 && m.distance == 0;
    // More than nine tenths, not all: of 200 matches at least 181 must be right.
    EXPECT_GT(right, matches.size() * 9 / 10);
    EXPECT_EQ(loaded.find("page-2"), 1);
    EXPECT_EQ(loaded.find("page-3"), -1);
}

TEST_F(TargetDatasetTest, FilesOfTheFirstLayoutAreReadWithoutPictures) {
    const DatasetBuildReport built = buildTwo();
    std::vector<XmlTarget> listed;
    for (const DatasetTarget& t : built.dataset.targets()) listed.push_back({t.name, t.width, t.image});
    // Both files that buildTwo() wrote are replaced with layout 1, so the pair agrees on its
    // version.
    spill(base + ".xml", writeDatasetXml(listed, 1));
    spill(base + ".dat", writeDatasetDat(built.dataset.targets(), built.dataset.index(), 1));
    const TargetDataset loaded = TargetDataset::load(base);
    ASSERT_EQ(loaded.targets().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(loaded.targets()[i].picture.empty());
        // The features must still be read in full although the pictures are absent.
        EXPECT_EQ(loaded.targets()[i].keypoints.size(), built.dataset.targets()[i].keypoints.size());
    }
}

TEST_F(TargetDatasetTest, APictureSizeBeyondTheDataIsAnError) {
    buildTwo();
    std::string bytes = slurp(base + ".dat");
    // The first target's picture width sits right after its descriptors; claim a huge picture.
    const TargetDataset loaded = TargetDataset::load(base);
    const DatasetTarget& t = loaded.targets()[0];
    // The offset of the picture width: 28 bytes of header, the fixed fields and the name, then 24
    // + 32 = 56 bytes for each keypoint with its descriptor. For "page-1" that is 58 plus 56 per
    // keypoint, so 500 keypoints would put it at 28058.
    const std::size_t at = 28 + 4 + 4 + t.name.size() + 12 + 4 + t.keypoints.size() * (24 + 32);
    std::uint32_t w = 0, h = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    std::memcpy(&h, bytes.data() + at + 4, 4);
    // Proves that the offset is right before anything is overwritten. If the layout changes, the
    // test stops here and does not damage some other field.
    ASSERT_EQ(static_cast<int>(w), t.picture.cols);
    ASSERT_EQ(static_cast<int>(h), t.picture.rows);
    const std::uint32_t huge = 4000;
    // The second of the two numbers, the height, is replaced while the width stays, so the picture
    // claims far more pixels than the data holds.
    std::memcpy(bytes.data() + at + 4, &huge, 4);
    const std::string payload = bytes.substr(28);
    // Wrapping the payload again gives it a header that fits the changed bytes. With the old
    // header the reader would stop at the checksum and never reach the picture. "p.dat" is only
    // the name used in messages; no such file is opened.
    const std::string message = errorOf([&] { readDatasetDat(wrapDatasetDatPayload(payload, 2), "p.dat", TargetDataset::kVersion); });
    EXPECT_NE(message.find("p.dat"), std::string::npos) << message;
    EXPECT_NE(message.find("truncated while reading picture"), std::string::npos) << message;
}

TEST_F(TargetDatasetTest, NamesAndPathsWithMarkupCharactersSurvive) {
    // The name holds all five characters that XML reserves, so it survives only if writing escapes
    // them and reading turns them back.
    buildDataset({{"a&b \"c\" <d> 'e'", 0.2, "dir/x&y.png", makePage(300, 300, 3)}}, base);
    const TargetDataset loaded = TargetDataset::load(base);
    ASSERT_EQ(loaded.targets().size(), 1u);
    EXPECT_EQ(loaded.targets()[0].name, "a&b \"c\" <d> 'e'");
    EXPECT_EQ(loaded.targets()[0].image, "dir/x&y.png");
}

TEST_F(TargetDatasetTest, BuilderRatesPagesAndWarnsAboutPoorOnes) {
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    const DatasetBuildReport r = buildDataset({{"rich", 0.2, "rich.png", makePage(400, 560, 4)},
                                               {"blank", 0.2, "blank.png", makeBlankPage(400, 560)}},
                                              "", [&](std::size_t d, std::size_t n) { progress.emplace_back(d, n); });
    ASSERT_EQ(r.ratings.size(), 2u);
    EXPECT_GE(r.ratings[0], 60);
    EXPECT_LT(r.ratings[1], kTrackabilityWarning);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("\"blank\""), std::string::npos);
    // One call after each page, with the count done so far and the total.
    EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
    EXPECT_FALSE(fs::exists(base + ".xml"));  // no base: nothing written
}

TEST_F(TargetDatasetTest, BuilderReportsAnUnreadableImage) {
    const std::string missing = (dir / "nope.png").string();
    // An empty picture makes the builder read the image from its path.
    EXPECT_NE(errorOf([&] { buildDataset({{"p", 0.2, missing, {}}}, base); }).find(missing), std::string::npos);
    const std::string text = (dir / "text.png").string();
    spill(text, "not an image");
    EXPECT_NE(errorOf([&] { buildDataset({{"p", 0.2, text, {}}}, base); }).find(text + ": cannot be read"), std::string::npos);
    const std::string png = (dir / "p.png").string();
    // The counterpart to the failures above: a real image at a path is read and rated.
    ASSERT_TRUE(cv::imwrite(png, makePage(200, 200, 5)));
    EXPECT_EQ(buildDataset({{"p", 0.2, png, {}}}, "").ratings.size(), 1u);
}

TEST_F(TargetDatasetTest, BuilderRejectsRepeatedNamesAndBadWidths) {
    const cv::Mat page = makePage(200, 200, 6);
    // Mistakes in the arguments raise std::invalid_argument, unlike unreadable images, which raise
    // DatasetError.
    EXPECT_THROW(buildDataset({{"p", 0.2, "a", page}, {"p", 0.2, "b", page}}, ""), std::invalid_argument);
    EXPECT_THROW(buildDataset({{"p", 0.0, "a", page}}, ""), std::invalid_argument);
    EXPECT_THROW(buildDataset({{"", 0.2, "a", page}}, ""), std::invalid_argument);
}

TEST_F(TargetDatasetTest, EveryTruncationOfTheDatFileIsAnErrorNamingIt) {
    buildTwo();
    const std::string bytes = slurp(base + ".dat");
    const std::string file = base + ".dat";
    // Every prefix: each must fail cleanly (sanitizers catch any read past the end).
    for (std::size_t n = 0; n < bytes.size(); n += (n < 64 ? 1 : 97)) {
        // The length grows by 1 up to 64, which covers the header byte by byte, and by 97 after
        // that to keep the test quick: 63, 64, 161, 258 and so on.
        const std::string msg = errorOf([&] { readDatasetDat(bytes.substr(0, n), file, TargetDataset::kVersion); });
        // rfind with start 0 can only match at the very beginning, so this asks that the message
        // starts with the file's name.
        ASSERT_EQ(msg.rfind(file + ": ", 0), 0u) << "prefix " << n << ": " << msg;
        // A prefix too short to hold the magic may be reported as having a bad one.
        EXPECT_TRUE(msg.find("truncated") != std::string::npos || msg.find("bad magic") != std::string::npos) << msg;
    }
    // The steps of 97 can pass over the longest prefix, so the loss of just the last byte is tried
    // separately, this time through load().
    spill(file, bytes.substr(0, bytes.size() - 1));
    EXPECT_NE(errorOf([&] { TargetDataset::load(base); }).find(file + ": truncated"), std::string::npos);
}

TEST_F(TargetDatasetTest, DamagedDatFilesAreErrorsSayingWhatIsWrong) {
    buildTwo();
    const std::string good = slurp(base + ".dat");
    cv::RNG rng(7);
    std::string garbage(4000, '\0');
    // The fixed seed makes the garbage the same on every run.
    for (char& c : garbage) c = static_cast<char>(rng.uniform(0, 256));
    std::string flipped = good;
    // The middle of the file lies well past the header, so magic and version stay intact and the
    // checksum has to notice the single changed bit.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x10);
    std::string version = good;
    // The version follows the 8 bytes of magic. Changing its lowest byte from 2 to 9 makes it read
    // as version 9.
    version[8] = 9;
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", "", "bad magic"},
        {"garbage", garbage, "bad magic"},
        {"garbage after the magic", good.substr(0, 8) + garbage, "version"},
        {"other version", version, "version 9"},
        {"a flipped bit", flipped, "checksum mismatch"},
        {"trailing bytes", good + "xyz", "3 bytes after the end"},
    };
    for (const Case& c : cases) {
        // The ".xml" stays good throughout, so the error must name the ".dat".
        spill(base + ".dat", c.bytes);
        const std::string msg = errorOf([&] { TargetDataset::load(base); });
        EXPECT_EQ(msg.rfind(base + ".dat: ", 0), 0u) << c.what << ": " << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
    }
}

TEST_F(TargetDatasetTest, BadXmlFilesAreErrorsSayingWhatIsWrong) {
    buildTwo();
    const std::string good = slurp(base + ".xml");
    // Changes the first occurrence in a fresh copy of the good text. If `from` does not occur,
    // replace() throws std::out_of_range, so a pattern that no longer fits the written file fails
    // the test and does not pass unnoticed.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
        const char* file = ".xml";  // the file the error must name
    };
    // The width patterns leave out the closing quote, so they match however many digits follow
    // 0.21. The renamed target is valid XML and is only found to be wrong against the ".dat",
    // hence the other file name.
    const Case cases[] = {
        {"empty", "", "no <TrackerDataset>"},
        {"other root", "<Dataset/>", "no <TrackerDataset>"},
        {"other version", replaced("version=\"2\">", "version=\"9\">"), "version \"9\""},
        {"truncated", good.substr(0, good.size() / 2), "truncated"},
        {"no closing tag", replaced("</TrackerDataset>", ""), "truncated"},
        {"bad width", replaced("width=\"0.21", "width=\"wide"), "bad width \"wide"},
        {"negative width", replaced("width=\"0.21", "width=\"-0.21"), "bad width"},
        {"no name", replaced("name=\"page-1\"", ""), "has no name"},
        {"repeated name", replaced("name=\"page-2\"", "name=\"page-1\""), "\"page-1\" repeated"},
        {"renamed target", replaced("name=\"page-2\"", "name=\"page-9\""), "lists \"page-9\"", ".dat"},
        {"unknown entity", replaced("page-1.png", "page&x;.png"), "unknown entity"},
        {"unquoted", replaced("name=\"page-1\"", "name=page-1"), "without a quoted value"},
    };
    for (const Case& c : cases) {
        spill(base + ".xml", c.text);
        const std::string msg = errorOf([&] { TargetDataset::load(base); });
        EXPECT_EQ(msg.rfind(base + c.file + ": ", 0), 0u) << c.what << ": " << msg;
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.what << ": " << msg;
    }
}

TEST_F(TargetDatasetTest, MissingFilesAndMismatchedPairsAreErrors) {
    // Nothing has been built yet, so both files are missing and the ".xml" is the one reported.
    EXPECT_NE(errorOf([&] { TargetDataset::load(base); }).find(base + ".xml: cannot be opened"), std::string::npos);
    buildTwo();
    const std::string two = slurp(base + ".dat");
    fs::remove(base + ".dat");
    EXPECT_NE(errorOf([&] { TargetDataset::load(base); }).find(base + ".dat: cannot be opened"), std::string::npos);
    // A ".dat" of one page beside the ".xml" of two.
    buildDataset({{"page-1", 0.21, "page-1.png", makePage(420, 594, 1)}}, base);
    // Name and width of the first target agree with the ".dat", so only the number of targets
    // differs.
    spill(base + ".xml", writeDatasetXml({{"page-1", 0.21, "a"}, {"page-2", 0.2, "b"}}, TargetDataset::kVersion));
    EXPECT_NE(errorOf([&] { TargetDataset::load(base); }).find("holds 1 targets but"), std::string::npos);
}

TEST(DescriptorIndexTest, StoredTablesThatDoNotFitTheDescriptorsAreRejected) {
    cv::Mat rows(2, 32, CV_8U);  // two descriptors
    cv::RNG(9).fill(rows, cv::RNG::UNIFORM, 0, 256);
    const std::vector<cv::Mat> d{rows};
    // The unchanged tables serve as the good case; every rejected one below differs from them in a
    // single respect.
    const DescriptorIndex good = DescriptorIndex::build(d, 2, 8);
    // Applies `change` to the first table of a copy, so `good` stays intact for the next check.
    auto with = [&](auto change) {
        auto tables = good.tables();
        change(tables[0]);
        return tables;
    };
    EXPECT_NO_THROW(DescriptorIndex::fromTables(d, good.tables()));
    EXPECT_THROW(DescriptorIndex::fromTables(d, {}), std::invalid_argument);
    // With two descriptors the valid ids are 0 and 1.
    EXPECT_THROW(DescriptorIndex::fromTables(d, with([](auto& t) { t.ids[0] = 7; })), std::invalid_argument);
    // A repeated id means that the other descriptor is missing from the table.
    EXPECT_THROW(DescriptorIndex::fromTables(d, with([](auto& t) { t.ids[1] = t.ids[0]; })), std::invalid_argument);
    // A descriptor of 32 bytes has bits 0 to 255, so 256 is the first position outside it.
    EXPECT_THROW(DescriptorIndex::fromTables(d, with([](auto& t) { t.bits[0] = 256; })), std::invalid_argument);
    // Flipping the lowest bit makes the key disagree with the descriptor it was computed from.
    EXPECT_THROW(DescriptorIndex::fromTables(d, with([](auto& t) { t.keys[0] ^= 1; })), std::invalid_argument);
    // One key fewer than there are ids.
    EXPECT_THROW(DescriptorIndex::fromTables(d, with([](auto& t) { t.keys.pop_back(); })), std::invalid_argument);
}

}  // namespace
}  // namespace arbook
