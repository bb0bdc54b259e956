// The posting half of LikeSystem: the like form, which reply counts as taken, and what is stored.

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "marker/LikeSystem.h"
#include "online/PollSystem.h"
#include "platform/Node.h"
#include "platform/ui/Toggle.h"

namespace arbook::online_test {
namespace {

constexpr const char* kPath = "/api/ar/like";

// The base class builds the app and its services before these members, so the nodes and LikeSystem
// find them ready.
struct Liking : OnlineFixture {
    Node& node = app.createNode("Like");
    Toggle& toggle = app.createNode("LikeBtn").addComponent<Toggle>();
    LikeSystem& like = node.addComponent<LikeSystem>();

    Liking() {
        like.likeIcon = &toggle;
        app.settings().set("app.name", "configured-app");
        // ar_id is static and outlives the App of a test. Without this line the -12 or 8 set by
        // another test would still be current here.
        LikeSystem::ar_id = 7;
    }
};

TEST(LikeSystem, PostsTheLikeFormInOrder) {
    Liking f;
    f.like.Submit();
    f.frames();
    EXPECT_TRUE(f.logged("AR_ID ==> 7"));
    ASSERT_EQ(f.http.requests().size(), 1u);
    // No PollSystem in this run: the book's application name goes out.
    const FormFields expected{{"device_id", kDevice}, {"ar_id", "7"}, {"ar_applicationname", "configured-app"}, {"comment", ""}};
    EXPECT_EQ(f.http.requests()[0].fields, expected);
    EXPECT_EQ(f.http.requests()[0].url, "http://service.test/api/ar/like");
}

TEST(LikeSystem, SendsTheNameOfTheLastPollSystem) {
    Liking f;
    f.app.createNode("Poll").addComponent<PollSystem>().applicationname = "late";  // created before it is set
    EXPECT_TRUE(PollSystem::applicationNameSet);
    // Written by hand, since the component already existed when its own applicationname became
    // "late". The form must carry this shared value.
    PollSystem::ar_applicationname = "from-form";
    LikeSystem::ar_id = -12;
    f.like.Submit();
    f.frames();
    ASSERT_EQ(f.http.requests().size(), 1u);
    EXPECT_EQ(f.http.requests()[0].fields[1].value, "-12");
    EXPECT_EQ(f.http.requests()[0].fields[2].value, "from-form");
}

TEST(LikeSystem, OnlySuccessStoresTheLikeOfThePostedId) {
    // Only the exact string "success" counts. The code "200", the number 200 and a capital S all
    // leave the like unstored, while an invalid UTF-8 byte in the message does no harm.
    struct Row {
        int status;
        const char* body;
        bool stored;
    };
    const Row rows[] = {
        {200, R"({"status":"success","message":"ok"})", true},
        {200, "{\"status\":\"success\",\"message\":\"ok \xFF\"}", true},  // the service took it
        {500, R"({"status":"success"})", true},  // the HTTP status is not looked at
        {200, R"({"status":"200","message":"ok"})", false},
        {200, R"({"status":200})", false},
        {200, R"({"status":"Success"})", false},
        {200, R"({"message":"no status"})", false},
        {200, "<html>not json</html>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        // A new fixture for each row, so a like stored by one row cannot satisfy the next.
        Liking f;
        f.http.reply(kPath, row.status, row.body);
        f.like.Submit();
        // The id has to be fixed at Submit: 7 was posted, so the reply must be stored under "7"
        // although 8 is current by then.
        LikeSystem::ar_id = 8;  // another marker became current before the reply
        f.frames();
        EXPECT_EQ(f.prefs.has("7"), row.stored);
        if (row.stored) {
            EXPECT_EQ(f.prefs.getString("7"), "true");
        }
        EXPECT_FALSE(f.prefs.has("8"));
        EXPECT_TRUE(f.logged(row.body));
    }
}

TEST(LikeSystem, SuccessRefreshesTheToggleOfTheCurrentMarker) {
    Liking f;
    f.http.reply(kPath, 200, R"({"status":"success"})");
    f.like.Submit();
    f.frames();
    // ar_id is still 7 when the reply arrives, so the posted marker is also the one the toggle
    // stands for.
    EXPECT_TRUE(f.toggle.isOn);
    EXPECT_TRUE(f.logged("Status ==> success"));
    EXPECT_TRUE(f.logged("Message ==> "));
}

// A store that cannot keep the like (its file lost) must not show the like as kept.
TEST(LikeSystem, ALikeTheStoreCannotKeepShowsOffAndSaysWhy) {
    Liking f;
    static_cast<MemoryPreferenceStore&>(f.prefs).setDurable(false);
    f.http.reply(kPath, 200, R"({"status":"success"})");
    // Starting from on makes the check below meaningful: the toggle must be switched off, not
    // merely have stayed off.
    f.toggle.setIsOnWithoutNotify(true);  // pressed by the pupil
    f.like.Submit();
    f.frames();
    EXPECT_FALSE(f.prefs.has("7"));
    EXPECT_FALSE(f.toggle.isOn);
    EXPECT_TRUE(f.app.log().contains("the like of 7 could not be stored on this device", LogLevel::Error));
}

TEST(LikeSystem, NetworkFailureOrNoHostChangesNothing) {
    for (bool noHost : {false, true}) {
        Liking f;
        // A success reply is scripted in both cases, so only the missing host or the dead network
        // can keep the like from being stored.
        f.http.reply(kPath, 200, R"({"status":"success"})");
        if (noHost) {
            // The component exists already, so the host must be read no sooner than Submit for
            // this to take effect.
            f.app.settings().set("services.host", "");
        } else {
            f.http.setDown(true);
        }
        f.like.Submit();
        f.frames();
        EXPECT_FALSE(f.prefs.has("7"));
        EXPECT_FALSE(f.toggle.isOn);
        EXPECT_FALSE(f.logged("Status ==> success"));
        // With the network down the attempt is still recorded; without a host no request is made.
        EXPECT_EQ(f.http.requests().size(), noHost ? 0u : 1u);
    }
}

}  // namespace
}  // namespace arbook::online_test
