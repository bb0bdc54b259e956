#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/JsonRecord.h"

using namespace arbook;

namespace {
// The shape of the like and registration replies.
struct StatusReply {
    ReplyText status;
    ReplyText message;
    static void describe(RecordBuilder<StatusReply>& r) {
        r.name("StatusReply").field("status", &StatusReply::status).field("message", &StatusReply::message);
    }
};

// Strict field kinds, to see wrong kinds refused.
struct TypedReply {
    std::string name = "unset";
    int count = -1;
    bool flag = false;
    std::vector<int> list;
    static void describe(RecordBuilder<TypedReply>& r) {
        r.name("TypedReply")
            .field("name", &TypedReply::name)
            .field("count", &TypedReply::count)
            .field("flag", &TypedReply::flag)
            .field("list", &TypedReply::list);
    }
};
}  // namespace

TEST(JsonRecord, ReadsTextMembersAndNumbersAsTheirText) {
    const struct {
        const char* name;
        const char* json;
        const char* status;
        const char* message;
    } rows[] = {
        {"both texts", R"({"status":"success","message":"liked"})", "success", "liked"},
        {"unknown members ignored", R"({"id":7,"status":"200","extra":{"a":[1,2]},"message":"ok"})", "200",
         "ok"},
        {"missing members keep defaults", R"({})", "", ""},
        {"int status as decimal text", R"({"status":200,"message":"done"})", "200", "done"},
        {"negative int", R"({"status":-3})", "-3", ""},
        {"fraction", R"({"status":2.5})", "2.5", ""},
        {"null counts as missing", R"({"status":null,"message":"m"})", "", "m"},
        {"thai text", R"({"status":"0","message":"กรุณาใส่ชื่อ"})", "0", "กรุณาใส่ชื่อ"},
        {"escapes", R"({"message":"a\"b\n\u0e01"})", "", "a\"b\nก"},
        {"byte order mark and blanks", "\xEF\xBB\xBF  {\"status\" : \"success\"}\r\n", "success", ""},
        {"case matters for names", R"({"Status":"success"})", "", ""},
        // Ill-formed UTF-8 reads with replacement characters: the reply is still the service's answer.
        {"stray byte", "{\"status\":\"success\",\"message\":\"ok\xFF!\"}", "success", "ok\xEF\xBF\xBD!"},
        {"cut Thai character", "{\"status\":\"success\",\"message\":\"\xE0\xB8\"}", "success", "\xEF\xBF\xBD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = JsonRecord::read<StatusReply>(row.json);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.record->status, row.status);
        EXPECT_EQ(r.record->message, row.message);
    }
}

TEST(JsonRecord, RefusesWhatIsNotOneJsonObject) {
    const struct {
        const char* name;
        std::string json;
        const char* errorPart;
    } rows[] = {
        {"empty body", "", "not valid JSON"},
        {"html error page", "<html><body>500</body></html>", "not valid JSON"},
        {"truncated object", R"({"status":"succ)", "not valid JSON"},
        {"truncated after colon", R"({"status":)", "not valid JSON"},
        {"trailing garbage", R"({"status":"success"} x)", "not valid JSON"},
        {"single quotes", "{'status':'success'}", "not valid JSON"},
        {"list", R"([{"status":"success"}])", "found a list"},
        {"string", R"("success")", "found a string"},
        {"number", "200", "found an int"},
        {"null", "null", "found null"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = JsonRecord::read<StatusReply>(row.json);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find("StatusReply"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(row.errorPart), std::string::npos) << r.error;
    }
}

TEST(JsonRecord, RefusesMembersOfTheWrongKindAndNeverHalfReads) {
    const struct {
        const char* name;
        const char* json;
        const char* errorPart;
    } rows[] = {
        {"bool status", R"({"status":true})",
         "StatusReply.status: expected a text or a number, found a bool"},
        {"list status", R"({"status":["success"]})",
         "StatusReply.status: expected a text or a number, found a list"},
        {"object message", R"({"status":"success","message":{}})", "StatusReply.message:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = JsonRecord::read<StatusReply>(row.json);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(row.errorPart), std::string::npos) << r.error;
    }

    const struct {
        const char* name;
        const char* json;
        const char* errorPart;
    } typed[] = {
        {"text where an int belongs", R"({"count":"3"})", "TypedReply.count: expected an int"},
        {"fraction where an int belongs", R"({"count":1.5})", "TypedReply.count: expected an int"},
        {"int out of range", R"({"count":99999999999})", "TypedReply.count: int out of range"},
        {"number where a strict text belongs", R"({"name":5})", "TypedReply.name: expected a string"},
        {"wrong element in a list", R"({"list":[1,"x",3]})", "TypedReply.list[1]: expected an int"},
        {"good member before a bad one", R"({"name":"read","flag":"yes"})",
         "TypedReply.flag: expected a bool"},
    };
    for (const auto& row : typed) {
        SCOPED_TRACE(row.name);
        const auto r = JsonRecord::read<TypedReply>(row.json);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(row.errorPart), std::string::npos) << r.error;
    }
}

TEST(JsonRecord, ReportsEveryBadMember) {
    const auto r = JsonRecord::read<TypedReply>(R"({"count":"x","flag":1})");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("TypedReply.count"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("TypedReply.flag"), std::string::npos) << r.error;
}

TEST(JsonRecord, ReadsStrictKindsWhenTheyFit) {
    const auto r =
        JsonRecord::read<TypedReply>(R"({"name":"n","count":4,"flag":true,"list":[1,2],"more":0})");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.record->name, "n");
    EXPECT_EQ(r.record->count, 4);
    EXPECT_TRUE(r.record->flag);
    EXPECT_EQ(r.record->list, (std::vector<int>{1, 2}));
}

TEST(JsonRecord, SurvivesDeeplyNestedBodies) {
    const int depth = 20000;
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    const auto ignored = JsonRecord::read<StatusReply>(R"({"status":"success","deep":)" + nested + "}");
    ASSERT_TRUE(ignored) << ignored.error;
    EXPECT_EQ(ignored.record->status, "success");

    const auto cut = JsonRecord::read<StatusReply>(R"({"deep":)" + std::string(depth, '['));
    EXPECT_FALSE(cut);
}
