// The view counter: reply parsing and what GetServiceCount and GetViewInDoScene show for each reply.

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "online/GetServiceCount.h"
#include "online/GetViewInDoScene.h"
#include "online/ServiceHosts.h"
#include "online/ViewCountReply.h"
#include "online/conServ.h"
#include "online/test.h"
#include "platform/Node.h"
#include "platform/ui/Text.h"

namespace arbook::online_test {
namespace {

constexpr const char* kPath = "/merlopag/pages/con_base.php";

TEST(ViewCountReply, SplitsAtEveryBarAndNeedsACount) {
    struct Row {
        const char* body;
        bool success;
        const char* count;
        const char* first;
        std::size_t parts;
    };
    // The first part must be 1 once its outer spaces are ignored, and a second part must exist,
    // though it may be empty: "1||" splits into "1", "" and "" and succeeds, while "1" has one
    // part and fails. "11|5" shows that the whole first part is compared and not its first
    // character. The parts keep their spaces, so " 1 | 12 " gives the count " 12 ". On an error
    // reply count() holds whatever follows the first bar, here the message.
    const Row rows[] = {
        {"1|12", true, "12", "1", 2},
        {" 1 | 12 ", true, " 12 ", " 1 ", 2},
        {"1|12|x", true, "12", "1", 3},
        {"0|no such marker", false, "no such marker", "0", 2},
        {"", false, "", "", 1},
        {"1", false, "", "1", 1},  // a success code without a count is an error reply
        {"1||", true, "", "1", 3},
        {"11|5", false, "5", "11", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const ViewCountReply reply(row.body);
        EXPECT_EQ(reply.success(), row.success);
        EXPECT_EQ(reply.count(), row.count);
        EXPECT_EQ(reply.firstPart(), row.first);
        EXPECT_EQ(reply.parts().size(), row.parts);
    }
}

TEST(ServiceHosts, HostsTakeHttpsByDefaultAndNoHostGivesNoEndpoint) {
    EXPECT_EQ(ServiceHosts::endpoint("http://127.0.0.1:9000", "/api/ar/like"), "http://127.0.0.1:9000/api/ar/like");
    EXPECT_EQ(ServiceHosts::endpoint("example.org", "/api/ar/like"), "https://example.org/api/ar/like");
    // Outer spaces and the closing slash of the host are dropped, so the path is not joined with a
    // double slash.
    EXPECT_EQ(ServiceHosts::endpoint(" https://example.org/ ", "/x"), "https://example.org/x");
    EXPECT_EQ(ServiceHosts::endpoint("", "/x"), "");
    EXPECT_EQ(ServiceHosts::endpoint("  ", "/x"), "");
}

// A counter wired to a text on the same node. The members are initialised in the order they are
// declared, after the OnlineFixture base that provides app, so node has to stay above the two
// components added to it.
struct Counter : OnlineFixture {
    Node& node = app.createNode("Counter");
    Text& text = node.addComponent<Text>();
    GetServiceCount& counter = node.addComponent<GetServiceCount>();

    Counter() {
        // Marks the text as untouched: a test that still finds "scene text" afterwards knows that
        // nothing was written to the viewer.
        text.text = "scene text";
        counter.makerID = "page105";
        counter.viewer = &text;
    }
};

TEST(GetServiceCount, ShowsTheReplyTable) {
    struct Row {
        const char* body;
        const char* increasing;  // what GetViewer shows
        const char* reading;     // what GetViewerNotIncrease shows
        const char* logLine;
    };
    // The count is joined with " View" as it stands: " 12 " becomes " 12  View" with two spaces
    // inside, and the log line doubles its space in the same way. For an error reply the log names
    // the first part, so "1" without a count is logged as "Error = 1" although 1 is the success
    // code.
    const Row rows[] = {
        {"1|12", "12 View", "12 View", "return value = 12"},
        {" 1 |12", "12 View", "12 View", "return value = 12"},
        {"1| 12 ", " 12  View", " 12  View", "return value =  12 "},
        {"1|12|x", "12 View", "12 View", "return value = 12"},
        {"0|no such marker", "Error", "scene text", "Error = 0"},
        {"1", "Error", "scene text", "Error = 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        for (bool increasing : {true, false}) {
            // A new fixture for each run gives it an empty request list, an empty log and the
            // original text; otherwise the check for exactly one request would also count earlier
            // runs.
            Counter f;
            f.http.reply(kPath, 200, row.body);
            // Both calls only start the exchange. The reply is handled during the frames run next,
            // so the checks have to follow them.
            increasing ? f.counter.GetViewer() : f.counter.GetViewerNotIncrease();
            f.frames();
            EXPECT_EQ(f.text.text, increasing ? row.increasing : row.reading);
            EXPECT_TRUE(f.logged(row.body));
            EXPECT_TRUE(f.logged(row.logLine));
            ASSERT_EQ(f.http.requests().size(), 1u);
            // The two calls differ on the wire only in the action: count_marker for the one that
            // increases, view_marker for the one that reads.
            const FormFields expected{{"action", increasing ? "count_marker" : "view_marker"}, {"marker_name", "page105"}};
            EXPECT_EQ(f.http.requests()[0].fields, expected);
            EXPECT_EQ(f.http.requests()[0].url, "http://counter.test/merlopag/pages/con_base.php");
        }
    }
}

// A request that never completes is shown like an error reply: counting replaces the text with
// "Error", reading leaves the text of the scene in place.
TEST(GetServiceCount, NetworkFailureShowsErrorOnlyWhenCounting) {
    for (bool increasing : {true, false}) {
        Counter f;
        f.http.setDown(true);
        increasing ? f.counter.GetViewer() : f.counter.GetViewerNotIncrease();
        f.frames();
        EXPECT_EQ(f.text.text, increasing ? "Error" : "scene text");
        EXPECT_TRUE(f.logged("Error = "));
    }
}

TEST(GetServiceCount, NoHostConfiguredFailsAtNetworkLevel) {
    Counter f;
    // The setting is emptied before the call, because the address is needed when the request is
    // made. No request goes out at all, yet the user sees the same "Error" as when the network is
    // down.
    f.app.settings().set("viewcounter.host", "");
    f.counter.GetViewer();
    f.frames();
    EXPECT_TRUE(f.http.requests().empty());
    EXPECT_EQ(f.text.text, "Error");
}

TEST(GetServiceCount, ClearViewAndALostNodeEndTheReply) {
    Counter f;
    // The text is emptied through ClearView first, so that either a count or an "Error" written
    // later would show in the last check.
    f.counter.ClearView("");
    EXPECT_EQ(f.text.text, "");
    f.http.reply(kPath, 200, "1|3");
    f.counter.GetViewer();
    // The order matters: the routine has already been started by GetViewer, but no frame has run
    // yet that could deliver the reply.
    f.node.setActive(false);  // the routine ends with its node: the reply is not shown
    f.frames();
    EXPECT_EQ(f.text.text, "");
}

TEST(GetServiceCount, SetOnAwakeTakesTheMarkerViewer) {
    OnlineFixture f;
    Node& viewerNode = f.app.createNode("MarkerViewer");
    Text& shown = viewerNode.addComponent<Text>();
    Node& n = f.app.createNode("Counter");
    // The node is already active, so the component wakes inside addComponent, before a caller can
    // set setOnAwake. That is why the viewer stays empty here.
    auto& counter = n.addComponent<GetServiceCount>();  // created with setOnAwake off
    EXPECT_FALSE(counter.viewer);
    // On a detached node the flag can be set before the component wakes. Waking happens in adopt,
    // which then finds the Text on the MarkerViewer node.
    auto detached = f.app.createDetached("Other");
    auto& awake = detached->addComponent<GetServiceCount>();
    awake.setOnAwake = true;
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::move(detached));
    f.app.adopt(std::move(nodes));
    EXPECT_EQ(awake.viewer.get(), &shown);
}

TEST(GetViewInDoScene, ShowsLoadingThenTheCountWithoutIncreasing) {
    for (const char* body : {"1|7", "0|no such marker"}) {
        SCOPED_TRACE(body);
        OnlineFixture f;
        f.http.reply(kPath, 200, body);
        // Built detached so that viewer and makerID are in place before adopt wakes the
        // components; "Loading..." is therefore expected straight after adopt, before any frame
        // has run.
        auto detached = f.app.createDetached("Counter");
        auto& text = detached->addComponent<Text>();
        auto& counter = detached->addComponent<GetServiceCount>();
        counter.viewer = &text;
        counter.makerID = "m7";
        auto& view = detached->addComponent<GetViewInDoScene>();
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(detached));
        f.app.adopt(std::move(nodes));
        EXPECT_EQ(text.text, "Loading...");
        f.frames();
        // An error reply to a reading request writes nothing, so the loading text stays for the
        // second body.
        EXPECT_EQ(text.text, std::string(body) == "1|7" ? "7 View" : "Loading...");
        ASSERT_EQ(f.http.requests().size(), 1u);
        EXPECT_EQ(f.http.requests()[0].fields[0].value, "view_marker");
        // SetMarker hands the maker id of the counter to a static member. That value belongs to
        // the class, not to this fixture, so it is still there after the fixture is gone.
        view.SetMarker();
        EXPECT_EQ(GetViewInDoScene::markerID, "m7");
    }
}

TEST(GetViewInDoScene, AnInactiveNodeAsksOnItsFirstActivation) {
    OnlineFixture f;
    f.http.reply(kPath, 200, "1|4");
    auto detached = f.app.createDetached("Counter");
    // Inactive before adoption: the loading text is still written, but the request waits until the
    // node is first activated.
    detached->setActive(false);
    auto& text = detached->addComponent<Text>();
    auto& counter = detached->addComponent<GetServiceCount>();
    counter.viewer = &text;
    detached->addComponent<GetViewInDoScene>();
    // The reference is taken before the pointer is moved away. Moving the unique_ptr changes the
    // owner of the node but not its address, so node stays valid as long as the app keeps it.
    Node& node = *detached;
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::move(detached));
    f.app.adopt(std::move(nodes));
    f.frames();
    EXPECT_EQ(text.text, "Loading...");
    EXPECT_TRUE(f.http.requests().empty());
    node.setActive(true);
    f.frames();
    EXPECT_EQ(text.text, "4 View");
}

// A component that owns the helper's routines in these tests.
class Owner : public Component {};

TEST(conServ, CallsBackOnceWithTheFinishedRequest) {
    struct Row {
        bool get;
        bool down;
        const char* body;
    };
    // A reply is prepared even for the rows that are down, so an empty body there proves that the
    // failure wins. The callback still runs on a failure, with completed() false, so a caller is
    // told of either outcome.
    for (const Row row : {Row{true, false, "got"}, Row{false, false, "posted"}, Row{true, true, ""}, Row{false, true, ""}}) {
        SCOPED_TRACE(std::string(row.get ? "GET " : "POST ") + (row.down ? "down" : "up"));
        OnlineFixture f;
        f.http.reply("/p", 201, row.get ? "got" : "posted");
        f.http.setDown(row.down);
        auto& owner = f.app.createNode("Owner").addComponent<Owner>();
        int calls = 0;
        std::string body;
        bool completed = false;
        auto callback = [&](const HttpRequest& r) {
            ++calls;
            body = r.body();
            completed = r.completed();
        };
        if (row.get) {
            owner.startRoutine(conServ::GET(f.app, "http://h.test/p", callback));
        } else {
            // The fields are passed out of alphabetical order, so the comparison below would
            // notice if they were sorted on the way.
            owner.startRoutine(conServ::POST(f.app, "http://h.test/p", {{"b", "2"}, {"a", "1"}}, callback));
        }
        EXPECT_EQ(calls, 0);  // never inside the call that sends
        f.frames(4);
        // All four frames have run by now, so this also catches a callback that is repeated in a
        // later frame.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(body, row.body);
        EXPECT_EQ(completed, !row.down);
        ASSERT_EQ(f.http.requests().size(), 1u);
        EXPECT_EQ(f.http.requests()[0].method, row.get ? HttpMethod::Get : HttpMethod::Post);
        if (!row.get) {
            const FormFields expected{{"b", "2"}, {"a", "1"}};
            EXPECT_EQ(f.http.requests()[0].fields, expected);
        }
    }
}

TEST(ViewCounterDiagnostic, CountsTheMarkerTestAndOnlyLogs) {
    for (const char* body : {"1|9", "0|no such marker"}) {
        SCOPED_TRACE(body);
        OnlineFixture f;
        f.http.reply(kPath, 200, body);
        // Adding the component to an active node is enough to send the request; the test makes no
        // further call. The marker name is the fixed "test", and the request is the increasing
        // one.
        f.app.createNode("Diagnostic").addComponent<arbook::test>();
        f.frames();
        ASSERT_EQ(f.http.requests().size(), 1u);
        const FormFields expected{{"action", "count_marker"}, {"marker_name", "test"}};
        EXPECT_EQ(f.http.requests()[0].fields, expected);
        EXPECT_TRUE(f.logged(body));
        EXPECT_TRUE(f.logged(std::string(body) == "1|9" ? "return value = 9" : "Error = 0"));
    }
}

}  // namespace
}  // namespace arbook::online_test
