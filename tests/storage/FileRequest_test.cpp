// Packaged-file reads that complete in the background and are polled once per frame.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "TempFolder.h"
#include "backends/desktop/DesktopDataFolders.h"
#include "backends/sim/storage/SimStorage.h"
#include "platform/App.h"
#include "platform/Component.h"
#include "platform/Node.h"

using namespace arbook;
using arbook::test::TempFolder;
using arbook::test::textOf;
using arbook::test::writeText;

// The request and its completer share one result. The first call on the completer settles it, so
// the later failure changes neither the bytes nor the error text.
TEST(FileRequest, OnlyTheFirstCompletionCounts) {
    auto [request, completer] = FileRequest::pending();
    EXPECT_FALSE(request.done());
    EXPECT_FALSE(request.failed());
    EXPECT_TRUE(request.bytes().empty());
    completer.succeed({1, 2, 3});
    completer.fail("too late");
    EXPECT_TRUE(request.done());
    EXPECT_FALSE(request.failed());
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
}

// An empty reason is replaced by "read failed", so a failed request can be recognised by its error
// text as well as by failed().
TEST(FileRequest, AFailureAlwaysHasAnErrorTextAndNoBytes) {
    FileRequest request = FileRequest::failedWith("");
    EXPECT_TRUE(request.done());
    EXPECT_TRUE(request.failed());
    EXPECT_EQ(request.error(), "read failed");
    EXPECT_TRUE(request.bytes().empty());
}

// Abandonment follows the request, not the completers: a second completer is still held in the
// pair when the request goes away, and that must not keep it alive.
TEST(FileRequest, DroppingTheRequestTellsTheCompleter) {
    auto pair = FileRequest::pending();
    FileRequest::Completer completer = pair.second;
    EXPECT_FALSE(completer.abandoned());
    { FileRequest dropped = std::move(pair.first); }
    // The moved-from request left in the pair must not count as a holder either.
    EXPECT_TRUE(completer.abandoned());
    completer.succeed({1});  // harmless: nobody is looking
}

namespace {

// Reads here advance with app.tick() and not with real time, so the tests can count frames
// exactly.
class SimReadTest : public ::testing::Test {
protected:
    TempFolder root;
    App app;
    // Built from app and root, so it must stay declared after both.
    SimStorage storage = installSimStorage(app, root.path());
    void SetUp() override {
        writeText(storage.folders.streamingAssetsFolder() / "QCAR/Book.dat", "dataset bytes");
    }
};

// Reads one packaged file the way the start-up copy does: start, then poll once per frame.
class PackagedReader : public Component {
public:
    // Has to be set before the first tick: the test fills it in after addComponent, and the read
    // uses it once the routine starts.
    std::string path;
    int framesWaited = 0;
    bool finished = false;
    std::string result;
    std::string error;

    void onStart() override { startRoutine(read()); }

    Routine read() {
        FileRequest request = app().service<DataFolders>().readPackaged(path);
        // The request is checked before the first wait, so one that is already done costs no
        // frame. The bytes and the error are taken only after the loop, when they are final.
        while (!request.done()) {
            ++framesWaited;
            co_await nextFrame();
        }
        result = textOf(request.bytes());
        error = request.error();
        // Set last, since the test's frame loop stops on it and then looks at the other fields.
        finished = true;
    }
};

}  // namespace

TEST_F(SimReadTest, ARoutinePollsTheReadOverFramesUntilDone) {
    storage.folders.setReadFrames(3);
    auto& reader = app.createNode("reader").addComponent<PackagedReader>();
    reader.path = "QCAR/Book.dat";
    // The limit of ten frames turns a read that never completes into a failed assertion instead of
    // an endless loop.
    for (int frame = 0; frame < 10 && !reader.finished; ++frame) app.tick(1.0 / 60);
    ASSERT_TRUE(reader.finished);
    // With three read frames the routine finds the request unfinished three times and then goes
    // on.
    EXPECT_EQ(reader.framesWaited, 3);
    EXPECT_EQ(reader.result, "dataset bytes");
    EXPECT_EQ(reader.error, "");
    // Polling must not start the read again: one request, one entry.
    EXPECT_EQ(storage.folders.readsStarted(), std::vector<std::string>{"QCAR/Book.dat"});
}

// A well-formed path is looked up only when a frame passes, so the request is still open right
// after the call, unlike the refused path below.
TEST_F(SimReadTest, AMissingFileFailsWithAnErrorNamingIt) {
    FileRequest request = storage.folders.readPackaged("QCAR/Missing.dat");
    EXPECT_FALSE(request.done());
    app.tick(1.0 / 60);
    ASSERT_TRUE(request.done());
    EXPECT_TRUE(request.failed());
    EXPECT_NE(request.error().find("QCAR/Missing.dat"), std::string::npos) << request.error();
    EXPECT_TRUE(request.bytes().empty());
}

TEST_F(SimReadTest, ARefusedPathHasFailedBeforeAnyFrame) {
    writeText(root / "secret.txt", "not packaged");
    FileRequest request = storage.folders.readPackaged("../secret.txt");
    EXPECT_TRUE(request.done());
    EXPECT_TRUE(request.failed());
    // The wording is checked because a plain missing file would fail as well; this shows that the
    // path itself was refused.
    EXPECT_NE(request.error().find("climbs out"), std::string::npos) << request.error();
    // A refused read is not queued, so there is nothing for a later frame to finish.
    EXPECT_EQ(storage.folders.pendingReads(), 0u);
}

TEST_F(SimReadTest, ADroppedReadIsSkipped) {
    storage.folders.setReadFrames(2);
    { FileRequest dropped = storage.folders.readPackaged("QCAR/Book.dat"); }
    // Dropping the request does not take the read out of the queue at once. It leaves when its two
    // frames are over.
    EXPECT_EQ(storage.folders.pendingReads(), 1u);
    app.tick(1.0 / 60);
    app.tick(1.0 / 60);
    EXPECT_EQ(storage.folders.pendingReads(), 0u);
}

namespace {

class DesktopReadTest : public ::testing::Test {
protected:
    // Connects the folders to the app's count of work in flight. Without it settle() would have no
    // reads to wait for, and pollUntilDone could return too early.
    void SetUp() override { folders->reportTo(app.workInFlight()); }
    // One frame, then the wait of a virtual-clock run for the reads in flight: the request must be
    // done then, however slow the machine is (the limit only keeps a broken reader from hanging).
    bool pollUntilDone(const FileRequest& request) {
        app.tick(1.0 / 60);
        // A timeout is recorded as a failure, yet the request's state is still returned, so the
        // caller's ASSERT_TRUE decides whether the test goes on.
        EXPECT_TRUE(app.workInFlight().settle(std::chrono::minutes(2)));
        return request.done();
    }
    TempFolder root;
    App app;
    // Declared last so that it is destroyed first, while the app's work count still exists. It is
    // a pointer so that a test can also close the folders early.
    std::unique_ptr<DesktopDataFolders> folders =
        std::make_unique<DesktopDataFolders>(root / "book", root / "data");
};

}  // namespace

TEST_F(DesktopReadTest, ReadsInTheBackgroundAndIsPolledUntilDone) {
    // At 300003 bytes with a different tail, the text shows that a long file arrives whole, down
    // to its last bytes.
    std::string big(300000, 'x');
    big += "end";
    writeText(root / "book/QCAR/Book.dat", big);
    FileRequest request = folders->readPackaged("QCAR/Book.dat");
    ASSERT_TRUE(pollUntilDone(request));
    EXPECT_FALSE(request.failed()) << request.error();
    EXPECT_EQ(textOf(request.bytes()), big);
}

TEST_F(DesktopReadTest, AMissingFileFails) {
    FileRequest request = folders->readPackaged("QCAR/Missing.dat");
    ASSERT_TRUE(pollUntilDone(request));
    EXPECT_TRUE(request.failed());
    EXPECT_NE(request.error().find("Missing.dat"), std::string::npos) << request.error();
}

TEST_F(DesktopReadTest, AFolderIsNotAFile) {
    // The path exists, so this is not the missing-file case; the error must say what is wrong with
    // it.
    std::filesystem::create_directories(root / "book/QCAR");
    FileRequest request = folders->readPackaged("QCAR");
    ASSERT_TRUE(pollUntilDone(request));
    EXPECT_TRUE(request.failed());
    EXPECT_NE(request.error().find("not a regular file"), std::string::npos) << request.error();
}

TEST_F(DesktopReadTest, ARefusedPathFailsAtOnce) {
    FileRequest request = folders->readPackaged("/etc/hostname");
    // No frame and no settle() before this check: the path is judged in the call itself.
    EXPECT_TRUE(request.done());
    EXPECT_NE(request.error().find("absolute"), std::string::npos) << request.error();
}

TEST_F(DesktopReadTest, EveryQueuedReadCountsAsInFlightUntilItsRequestIsDone) {
    for (int i = 0; i < 20; ++i) writeText(root / ("book/f" + std::to_string(i)), std::to_string(i));
    std::vector<FileRequest> requests;
    for (int i = 0; i < 20; ++i) requests.push_back(folders->readPackaged("f" + std::to_string(i)));
    // Nothing may have been counted out before its result is visible here.
    for (std::size_t pending = app.workInFlight().pending(); pending > 0; pending = app.workInFlight().pending()) {
        // The pending count is taken before the requests are looked at, and that order matters.
        // Reads may finish in between, which only lowers notDone: with 5 pending and 2 finishing,
        // 3 are not done, and 3 <= 5 holds. Sampled the other way round, a correct reader could
        // fail the check.
        std::size_t notDone = 0;
        for (const auto& r : requests) notDone += r.done() ? 0 : 1;
        ASSERT_LE(notDone, pending);
    }
    // The loop ended with nothing pending, so by the same rule each request must be done by now.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(requests[i].done());
        EXPECT_EQ(textOf(requests[i].bytes()), std::to_string(i));
    }
}

TEST_F(DesktopReadTest, ClosingWithReadsQueuedEndsEveryRequest) {
    for (int i = 0; i < 20; ++i) writeText(root / ("book/f" + std::to_string(i)), std::to_string(i));
    std::vector<FileRequest> requests;
    for (int i = 0; i < 20; ++i) requests.push_back(folders->readPackaged("f" + std::to_string(i)));
    folders.reset();  // joins the reader; nothing may be left pending
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(requests[i].done());
        // How many reads finish before the close depends on timing, so a failure is accepted here.
        // A read that claims success must still have its full text.
        if (!requests[i].failed()) {
            EXPECT_EQ(textOf(requests[i].bytes()), std::to_string(i));
        }
    }
}
