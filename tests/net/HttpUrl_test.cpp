#include <gtest/gtest.h>

#include "platform/net/HttpUrl.h"

using namespace arbook;

TEST(HttpUrl, PathAndLogFormOfUrls) {
    const struct {
        const char* url;
        const char* path;
        const char* forLog;
    } rows[] = {
        {"http://example.org/api/ar/like", "/api/ar/like", "http://example.org/api/ar/like"},
        {"https://example.org:8443/a/b?x=1&y=2#top", "/a/b", "https://example.org:8443/a/b"},
        {"http://example.org", "/", "http://example.org/"},
        {"http://example.org?q=1", "/", "http://example.org/"},
        {"http://user:secret@example.org/p?token=abc", "/p", "http://example.org/p"},
        {"http://a@b@example.org/p", "/p", "http://example.org/p"},
        {"/merlopag/pages/con_base.php?x=1", "/merlopag/pages/con_base.php", "/merlopag/pages/con_base.php"},
        {"", "/", "/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(urlPath(row.url), row.path);
        EXPECT_EQ(urlForLog(row.url), row.forLog);
    }
}
