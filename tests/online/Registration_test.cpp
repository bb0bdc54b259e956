// The registration form: its check, the posted fields and their bytes on the wire, and the reply.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "OnlineFixture.h"
#include "backends/curl/CurlHttpClient.h"
#include "backends/loopback/LoopbackHttpServer.h"
#include "online/API_Result.h"
#include "online/PollSystem.h"
#include "platform/Node.h"
#include "platform/net/FormEncoding.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "shell/SceneManager.h"

namespace arbook::online_test {
namespace {

constexpr const char* kDevicesPath = "/api/ar/devices";
// Each line carries its own newline, so when both fields are empty the expected message is simply
// the two joined, name first.
const std::string kNameLine = "กรุณาใส่ชื่อ-นามสกุล\n";
const std::string kSchoolLine = "กรุณาใส่ชื่อโรงเรียน\n";

// Records which scenes were asked for; builds none.
class RecordingSource : public SceneSource {
public:
    // Not owned. The app takes ownership of the source, so the record is kept in the Form, where a
    // test can read it.
    std::vector<std::string>* asked;
    explicit RecordingSource(std::vector<std::string>* a) : asked(a) {}
    std::optional<StagedScene> stage(App&, std::string_view name) override {
        asked->emplace_back(name);
        // No scene is staged, and the tests go on reading the form's nodes after a scene change
        // was asked for.
        return std::nullopt;
    }
};

// A registration form built by hand: two inputs, a grade list and a message panel, wired to a
// PollSystem as a book's scene would have them.
struct Form : OnlineFixture {
    std::vector<std::string> scenesAsked;
    Node& root = app.createNode("Form");
    InputField& name = app.createNode("Name", &root).addComponent<InputField>();
    InputField& school = app.createNode("School", &root).addComponent<InputField>();
    Dropdown& grade = app.createNode("Grade", &root).addComponent<Dropdown>();
    Node& panel = app.createNode("Panel", &root);
    Text& msg = app.createNode("Msg", &panel).addComponent<Text>();
    PollSystem* poll = nullptr;

    explicit Form(std::string appName = "arbook-demo") {
        app.setSceneSource(std::make_unique<RecordingSource>(&scenesAsked));
        // The code sent is the zero-based index plus one in two digits, so these ten options give
        // "01" to "10".
        grade.options = {"ป.1", "ป.2", "ป.3", "ป.4", "ป.5", "ป.6", "ม.1", "ม.2", "ม.3", "ม.4"};
        // Hidden at first, so a panel found active later was opened by PollSystem.
        panel.setActive(false);
        // Built detached so that the fields are filled in before the component is created in the
        // app. Creation publishes applicationname, and with addComponent on a live node it would
        // run before the name was set.
        auto detached = app.createDetached("Poll");
        auto& p = detached->addComponent<PollSystem>();
        p.applicationname = std::move(appName);
        p.inputName = &name;
        p.inputSchool = &school;
        p.inputGrade = &grade;
        p.panelMsg = &panel;
        p.msg = &msg;
        // The pointer stays valid through the moves below: they pass on ownership of the node,
        // while the node itself stays where it is on the heap.
        poll = &p;
        std::vector<std::unique_ptr<Node>> nodes;
        nodes.push_back(std::move(detached));
        app.adopt(std::move(nodes));
    }
    void fill(std::string n, std::string s) {
        name.text = std::move(n);
        school.text = std::move(s);
    }
};

TEST(PollSystem, CreationPublishesTheApplicationNameAndTheEndpoint) {
    Form f("book-app");
    EXPECT_EQ(PollSystem::ar_applicationname, "book-app");
    EXPECT_TRUE(PollSystem::applicationNameSet);
    // The url is the fixture's services.host followed by the endpoint path.
    EXPECT_EQ(f.poll->url, "http://service.test/api/ar/devices");
}

TEST(PollSystem, CheckingBuildsTheValidationLines) {
    // message is expected both in errorMsg and, when the check fails, on the panel.
    struct Row {
        const char* name;
        const char* school;
        bool ok;
        std::string message;
    };
    const Row rows[] = {
        {"", "", false, kNameLine + kSchoolLine},
        {"สมชาย ใจดี", "", false, kSchoolLine},
        {"", "โรงเรียนวัด", false, kNameLine},
        {"  ", " ", true, ""},  // blanks are a name as typed
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        Form f;
        f.fill(row.name, row.school);
        // A form that passes the check is sent, and the service takes it.
        f.http.reply(kDevicesPath, 200, R"({"status":"200","message":"ok"})");
        f.poll->Submit();
        f.frames();
        EXPECT_EQ(f.poll->errorMsg, row.message);
        EXPECT_EQ(f.panel.activeSelf(), !row.ok);
        EXPECT_EQ(f.msg.text, row.ok ? "" : row.message);
        EXPECT_EQ(f.http.requests().size(), row.ok ? 1u : 0u);
        // Both codes are logged even when the form is refused. Nothing was chosen here, so index 0
        // gives "01" for each.
        EXPECT_TRUE(f.logged("Grade ==> 01"));
        EXPECT_TRUE(f.logged("User ==> 01"));
    }
}

TEST(PollSystem, PostsTheFieldsInOrderWithTwoDigitCodes) {
    Form f;
    f.fill("  ", "โรงเรียน ก");
    // Index 9 is the tenth grade and is sent as "10", without a further leading zero; user type 1
    // below becomes "02".
    f.grade.value = 9;
    f.poll->SetUserType(1);
    f.poll->Submit();
    f.frames();
    ASSERT_EQ(f.http.requests().size(), 1u);
    const FormFields expected{
        {"device_id", kDevice}, {"name", "  "},       {"user_type", "02"},         {"school_name", "โรงเรียน ก"},
        {"grade", "10"},        {"devicesar", ""},    {"ar_applicationname", "arbook-demo"},
    };
    // The comparison covers order and values: the blank name goes out untrimmed, and devicesar is
    // sent although it is empty.
    EXPECT_EQ(f.http.requests()[0].fields, expected);
    EXPECT_EQ(f.http.requests()[0].url, "http://service.test/api/ar/devices");
    EXPECT_TRUE(f.logged("User ==> 02"));
    EXPECT_TRUE(f.logged("Grade ==> 10"));
}

TEST(PollSystem, OnlyStatus200Registers) {
    // The status may be the string "200" or the number 200. The word "success", which a like
    // needs, is a refusal here.
    struct Row {
        const char* body;
        bool registered;
        const char* shown;
    };
    const Row rows[] = {
        {R"({"status":"200","message":"ok"})", true, ""},
        {R"({"status":200,"message":"ok"})", true, ""},
        {R"({"status":"success","message":"already known"})", false, "already known"},
        // A refusal without words still says that the registration failed.
        {R"({"status":"404"})", false, PollSystem::kRefusedMessage},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        Form f;
        // sceneName is static, so the "Scene_Logo" left by an earlier row could otherwise pass for
        // this row's result.
        SceneManager::sceneName.clear();
        f.fill("ก", "ข");
        // Old text in the message field shows that a refusal really overwrites it.
        f.msg.text = "before";
        f.http.reply(kDevicesPath, 200, row.body);
        f.poll->Submit();
        f.frames();
        EXPECT_EQ(f.prefs.has("Poll"), row.registered);
        if (row.registered) {
            EXPECT_EQ(f.prefs.getString("Poll"), "true");
            // The change goes through an intermediate scene: sceneName holds the final target,
            // while the source is asked only for "Loading".
            EXPECT_EQ(SceneManager::sceneName, "Scene_Logo");
            EXPECT_EQ(f.scenesAsked, std::vector<std::string>{"Loading"});
            EXPECT_FALSE(f.panel.activeSelf());
        } else {
            EXPECT_TRUE(f.panel.activeSelf());
            EXPECT_EQ(f.msg.text, row.shown);
            EXPECT_TRUE(f.scenesAsked.empty());
            EXPECT_EQ(f.name.text, "ก");  // the form stays filled in
        }
        EXPECT_TRUE(f.logged(row.body));
    }
}

// Unlike a like, which is shown as off when it cannot be kept, a registration the service took
// still moves on to the next scene.
TEST(PollSystem, ARegistrationTheStoreCannotKeepGoesOnAndSaysWhy) {
    Form f;
    static_cast<MemoryPreferenceStore&>(f.prefs).setDurable(false);
    f.fill("ก", "ข");
    f.http.reply(kDevicesPath, 200, R"({"status":"200","message":"ok"})");
    f.poll->Submit();
    f.frames();
    EXPECT_EQ(f.scenesAsked, std::vector<std::string>{"Loading"});
    EXPECT_TRUE(f.app.log().contains("the registration could not be stored on this device", LogLevel::Error));
}

TEST(PollSystem, NetworkFailureAndNonJsonStoreNothingAndSaySo) {
    // Two ways to get no usable answer: no reply at all, and a reply that is not JSON. The pupil
    // sees the same message for both.
    for (bool down : {true, false}) {
        Form f;
        f.fill("ก", "ข");
        f.http.setDown(down);
        f.http.reply(kDevicesPath, 500, "<html>oops</html>");
        f.poll->Submit();
        f.frames();
        EXPECT_FALSE(f.prefs.has("Poll"));
        EXPECT_TRUE(f.panel.activeSelf());
        EXPECT_EQ(f.msg.text, PollSystem::kNotSentMessage);
        EXPECT_EQ(f.name.text, "ก");  // the form stays filled in, ready to be sent again
        EXPECT_TRUE(f.scenesAsked.empty());
        // The raw body is logged only when a reply arrived. No status line follows, because
        // nothing could be parsed.
        EXPECT_EQ(f.logged("<html>oops</html>"), !down);
        EXPECT_EQ(f.logged("Status ==> "), false);
    }
}

TEST(API_Result, ReadsStatusAndMessage) {
    auto r = API_Result::CreateFromJSON(R"({"status":200,"message":"hi","extra":[1]})");
    ASSERT_TRUE(r);
    // A numeric status is turned into text, so callers compare strings only. Unknown fields such
    // as "extra" are ignored.
    EXPECT_EQ(r->status, "200");
    EXPECT_EQ(r->message, "hi");
    auto missing = API_Result::CreateFromJSON(R"({"status":"success"})");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->message.empty());
    std::string error;
    // Valid JSON that is not an object is refused as well, with a reason in error. That argument
    // may be left out, as in the last call.
    EXPECT_FALSE(API_Result::CreateFromJSON("[1]", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(API_Result::CreateFromJSON("1|12"));
}

// The bytes on the wire: Thai text as UTF-8 percent-escapes, blanks as "+", through libcurl to a
// real socket.
TEST(PollSystem, WireBodyOfThaiNamesAndBlanks) {
    // The handler runs on a thread of the server, so this mutex guards both strings against the
    // reads at the end of the test.
    std::mutex mutex;
    std::string body, contentType;
    auto server = LoopbackHttpServer::start([&](const LoopbackRequest& r) {
        std::lock_guard lock(mutex);
        body = r.body;
        if (const std::string* t = r.header("Content-Type")) contentType = *t;
        LoopbackResponse reply;
        reply.body = R"({"status":"200","message":"ok"})";
        return reply;
    });
    ASSERT_TRUE(server);
    Form f;
    auto curl = std::make_unique<CurlHttpClient>(f.app.log());
    // Must come before the move below, which leaves curl empty. The settle() call in the loop
    // relies on the client reporting its transfers here.
    curl->reportTo(f.app.workInFlight());
    installHttpClient(f.app, std::move(curl));
    // Replaces the address set at creation with the server's real port; Submit posts to whatever
    // url holds at that moment.
    f.poll->url = server->url("/api/ar/devices");
    f.fill("สมชาย  ใจดี", " ");
    f.poll->Submit();
    // Frame by frame, each waiting for the transfer in flight, as a virtual-clock run does.
    for (int i = 0; i < 10 && !f.prefs.has("Poll"); ++i) {
        // The limit of ten frames makes a reply that never registers fail at the check after the
        // loop instead of looping for ever.
        f.app.tick(kFrame);
        ASSERT_TRUE(f.app.workInFlight().settle(std::chrono::minutes(2)));
    }
    ASSERT_TRUE(f.prefs.has("Poll"));
    std::lock_guard lock(mutex);
    // Written out byte by byte: the first letter of the name is U+0E2A, in UTF-8 E0 B8 AA, hence
    // "%E0%B8%AA". The two blanks inside the name become "++", and the school's single blank "+".
    EXPECT_EQ(body,
              "device_id=" + std::string(kDevice) +
                  "&name=%E0%B8%AA%E0%B8%A1%E0%B8%8A%E0%B8%B2%E0%B8%A2++%E0%B9%83%E0%B8%88%E0%B8%94%E0%B8%B5"
                  "&user_type=01&school_name=+&grade=01&devicesar=&ar_applicationname=arbook-demo");
    // The literal above fixes the bytes independently; this ties formEncode to the same result.
    EXPECT_EQ(body, formEncode(FormFields{{"device_id", kDevice},
                                          {"name", "สมชาย  ใจดี"},
                                          {"user_type", "01"},
                                          {"school_name", " "},
                                          {"grade", "01"},
                                          {"devicesar", ""},
                                          {"ar_applicationname", "arbook-demo"}}));
    // A search rather than an exact match, so parameters after the media type would be accepted.
    EXPECT_NE(contentType.find("application/x-www-form-urlencoded"), std::string::npos);
}

}  // namespace
}  // namespace arbook::online_test
