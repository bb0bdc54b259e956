// Scenario commands for the preference store, the random generator and the platform identity.

#include <cmath>

#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Random.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

// The stored value as text, whichever kind it has; nullopt when absent.
std::optional<std::string> prefText(const PreferenceStore& prefs, const std::string& key) {
    if (!prefs.has(key)) return std::nullopt;
    const std::string marker = "\x01no string\x01";
    if (std::string s = prefs.getString(key, marker); s != marker) return s;
    if (prefs.getInt(key, 1) == prefs.getInt(key, 2)) return std::to_string(prefs.getInt(key));
    const float f = prefs.getFloat(key, NAN);
    std::string text = std::to_string(f);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void writePref(PreferenceStore& prefs, const std::string& key, const std::string& value) {
    char* end = nullptr;
    const long asInt = std::strtol(value.c_str(), &end, 10);
    if (!value.empty() && *end == '\0' && asInt >= INT32_MIN && asInt <= INT32_MAX) {
        prefs.setInt(key, static_cast<int>(asInt));
        return;
    }
    const float asFloat = std::strtof(value.c_str(), &end);
    if (!value.empty() && *end == '\0') {
        prefs.setFloat(key, asFloat);
        return;
    }
    prefs.setString(key, value);
}

}  // namespace

ARBOOK_SCENARIO_COMMAND(pref, "pref", "pref KEY VALUE", 2, 2) {
    const std::string key = args[0], value = args[1];
    if (runner.started()) {
        writePref(runner.app().service<PreferenceStore>(), key, value);
    } else {
        // Written once, into the store of the app started next: a later restart finds what the app
        // itself stored since.
        runner.onNextStart([key, value](App& app) { writePref(app.service<PreferenceStore>(), key, value); });
    }
}

ARBOOK_SCENARIO_COMMAND(expectPref, "expect pref", "expect pref KEY VALUE|absent", 2, 2) {
    const auto got = prefText(runner.app().service<PreferenceStore>(), args[0]);
    if (args[1] == "absent") {
        if (got) throw ScenarioFailure("present: " + *got);
        return;
    }
    if (!got) throw ScenarioFailure("absent");
    if (*got != args[1]) throw ScenarioFailure(*got);
}

ARBOOK_SCENARIO_COMMAND(seed, "seed", "seed N", 1, 1) {
    const int n = intArg(args[0], "N");
    runner.settings().set("random.seed", std::to_string(n));
    if (runner.started()) runner.app().service<Random>().seed(static_cast<std::uint32_t>(n));
}

ARBOOK_SCENARIO_COMMAND(platform, "platform", "platform android|other", 1, 1) {
    if (args[0] != "android" && args[0] != "other") throw ScenarioError("platform is android or other");
    if (runner.started()) throw ScenarioError("`platform` goes before `start`");
    runner.settings().set("platform", args[0]);
}

}  // namespace arbook
