// Fuzz target: the JSON reply of the like and registration endpoints (API_Result). docs/fuzzing.md.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "online/API_Result.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto reply = arbook::API_Result::CreateFromJSON(text, &error)) {
        // What the like and registration code read from a reply that parsed.
        volatile bool taken = reply->status == "success" || reply->status == "200";
        volatile std::size_t shown = reply->message.text.size();
        (void)taken;
        (void)shown;
    } else if (error.empty()) {
        __builtin_trap();  // a refused reply always says why
    }
    return 0;
}
