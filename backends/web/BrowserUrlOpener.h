#pragma once
// Opens web pages in a new tab of the browser the app runs in. Only http and https pages are
// opened; anything else is refused with a log line.

#include "platform/storage/UrlOpener.h"

namespace arbook {

class Log;

class BrowserUrlOpener : public UrlOpener {
public:
    explicit BrowserUrlOpener(Log& log) : log_(log) {}
    bool open(std::string_view url) override;

private:
    Log& log_;
};

}  // namespace arbook
