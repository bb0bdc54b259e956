#pragma once
// Shared pieces of the network tests: a component whose routine posts a form and waits for the reply.

#include <string>
#include <vector>

#include "platform/App.h"
#include "platform/net/HttpClient.h"

namespace arbook::test {

inline constexpr double kFrame = 1.0 / 60;

class Poster : public Component {
public:
    std::vector<std::string> trace;
    HttpRequestPtr request;
    std::uint64_t resumedFrame = 0;

    // Posts `fields` to `url`, waits for the request and notes how it ended.
    Routine post(std::string url, FormFields fields) {
        request = app().service<HttpClient>().postForm(url, fields);
        trace.push_back("sent");
        co_await waitFor(request);
        resumedFrame = app().frameCount();
        trace.push_back(request->completed()
                            ? "completed " + std::to_string(request->status()) + " " + request->body()
                            : "failed");
    }
};

}  // namespace arbook::test
