#pragma once
// A URL opener for tests and headless runs: checks URLs like the real one and records the accepted
// ones instead of starting a browser.

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/storage/UrlOpener.h"

namespace arbook {

class RecordingUrlOpener : public UrlOpener {
public:
    // Refusals and openings are written to `log`, which must outlive the opener.
    explicit RecordingUrlOpener(Log& log) : log_(log) {}
    bool open(std::string_view url) override;
    // Every accepted URL, in order.
    const std::vector<std::string>& opened() const { return opened_; }

private:
    Log& log_;
    std::vector<std::string> opened_;
};

}  // namespace arbook
