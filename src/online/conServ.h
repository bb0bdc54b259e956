#pragma once
// The request helper of the online components: a GET and a URL-encoded form POST as step-wise
// routines that the calling component starts and owns. Each sends its request, waits until it has
// finished and then hands it to the callback, once, whether it completed or failed at network level
// (a failed request's body reads as empty text). A routine that ends early, because its owner's node
// was deactivated or destroyed, never calls back.
//
//   startRoutine(conServ::POST(app(), url, {{"action", "view_marker"}}, [this](const HttpRequest& r) {
//       show(r.body());
//   }));

#include <functional>
#include <string>

#include "platform/Routine.h"
#include "platform/net/HttpRequest.h"

namespace arbook {

class App;

class conServ {
public:
    // What a routine hands over when its request has finished.
    using Callback = std::function<void(const HttpRequest&)>;

    // Sends an HTTP GET of `url`, waits until it has finished and calls `callback` with it.
    static Routine GET(App& app, std::string url, Callback callback);
    // Sends `post` (unique names, in the caller's order) as a URL-encoded form POST to `url`, waits
    // until it has finished and calls `callback` with it.
    static Routine POST(App& app, std::string url, FormFields post, Callback callback);

    // Starts a request through the app's HTTP client at once. Without a URL (no host configured) or
    // without a client the request is made already failed, so callers take their network-failure path.
    static HttpRequestPtr send(App& app, HttpMethod method, const std::string& url, const FormFields& post = {});
};

}  // namespace arbook
