// Fuzz target: the view counter's "a|b" plain-text reply (ViewCountReply). docs/fuzzing.md.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/ViewCountReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const arbook::ViewCountReply reply(body);
    // The parts are the body split at every bar: as many as bars plus one, the bars left out.
    std::size_t bars = 0, bytes = 0;
    for (char c : body) bars += c == '|' ? 1 : 0;
    for (const auto& part : reply.parts()) bytes += part.size();
    if (reply.parts().size() != bars + 1 || bytes + bars != body.size()) __builtin_trap();
    if (reply.success() && reply.parts().size() < 2) __builtin_trap();
    volatile std::size_t shown = reply.count().size() + reply.firstPart().size();
    (void)shown;
    return 0;
}
