#include "backends/web/BrowserUrlOpener.h"

#include <emscripten.h>

#include <string>

#include "platform/Log.h"

namespace arbook {

namespace {

// noopener: the opened page gets no handle on the app's page.
// clang-format off
EM_JS(int, webOpenPage, (const char* url), {
    try { window.open(UTF8ToString(url), "_blank", "noopener"); return 1; } catch (e) { return 0; }
});
// clang-format on

}  // namespace

bool BrowserUrlOpener::open(std::string_view url) {
    if (const std::string why = browserUrlRefusal(url); !why.empty()) {
        log_.warning(why);
        return false;
    }
    if (!webOpenPage(std::string(url).c_str())) {
        log_.warning("the browser would not open " + std::string(url));
        return false;
    }
    return true;
}

}  // namespace arbook
