/*
 * Checks the registration form, posts it, and then either moves on to the next scene or reports in
 * the message panel. Submit() runs Checking(), which leaves its complaints in errorMsg, and calls
 * PostData() when there are none; PostData() hands the request to WaitForRequest(). PostData() is
 * also a scene operation of its own that posts without a check, so it copes with missing widgets
 * itself. The static application name outlives the component and serves other posters through
 * applicationName().
 */
#include "online/PollSystem.h"

#include <utility>

#include "online/API_Result.h"
#include "online/ServiceHosts.h"
#include "online/conServ.h"
#include "platform/App.h"
#include "platform/Globals.h"
#include "platform/Log.h"
#include "platform/MissingReference.h"
#include "platform/Node.h"
#include "platform/NumberFormat.h"
#include "platform/Registry.h"
#include "platform/storage/DeviceIdentity.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "shell/SceneManager.h"

namespace arbook {

ARBOOK_REGISTER(PollSystem) {
    type.global("ar_applicationname", &PollSystem::ar_applicationname, std::string())
        .global("applicationNameSet", &PollSystem::applicationNameSet, false)
        .field("url", &PollSystem::url)
        .field("applicationname", &PollSystem::applicationname)
        .field("inputName", &PollSystem::inputName)
        .field("inputSchool", &PollSystem::inputSchool)
        .required("inputGrade", &PollSystem::inputGrade)
        .field("userType", &PollSystem::userType)
        .required("panelMsg", &PollSystem::panelMsg)
        .required("msg", &PollSystem::msg)
        .field("errorMsg", &PollSystem::errorMsg)
        .op("SetUserType", &PollSystem::SetUserType)
        .op("Submit", &PollSystem::Submit)
        .op("Checking", &PollSystem::Checking)
        .op("PostData", &PollSystem::PostData);
}

void PollSystem::onCreate() {
    ar_applicationname = applicationname;
    // A separate flag instead of a test for emptiness: an empty applicationname still counts as
    // set, and applicationName() then returns it rather than the "app.name" setting.
    applicationNameSet = true;
    if (url.empty()) url = ServiceHosts::registrationUrl(app().settings());
}

std::string PollSystem::applicationName(const Component& poster) {
    if (applicationNameSet) return ar_applicationname;
    return poster.app().settings().get("app.name");
}

// The kinds count from 0 here and from 1 in the post: 2 is kept as the third kind and posted as
// "03".
void PollSystem::SetUserType(int _id) { userType = static_cast<UserType>(_id); }

std::string PollSystem::gradeText() const {
    // Without a dropdown the position counts as 0, so the grade is posted as "01"; position 9
    // gives "10".
    const long long position = inputGrade ? inputGrade->value : 0;
    return formatNumber(static_cast<double>(position + 1), "0#");
}

std::string PollSystem::userTypeText() const {
    // Widened to long long before one is added, so even the largest int cannot overflow.
    return formatNumber(static_cast<double>(static_cast<long long>(userType) + 1), "0#");
}

bool PollSystem::Checking() {
    // A missing dropdown is reported but does not fail the check, since gradeText() falls back to
    // the first position.
    if (!inputGrade) reportMissing(*this, "inputGrade");
    log().info("Grade ==> " + gradeText());
    log().info("User ==> " + userTypeText());
    // Emptied first, so a second press does not repeat the lines of the one before.
    errorMsg.clear();
    bool ok = true;
    // Only an empty text counts as missing: blanks are a name the user typed.
    if (!inputName || inputName->text.empty()) {
        // The lines add up, each with its own line break: with both fields empty the panel shows
        // the name line and then the school line. A missing widget counts as an empty one.
        errorMsg += "กรุณาใส่ชื่อ-นามสกุล\n";
        ok = false;
    }
    if (!inputSchool || inputSchool->text.empty()) {
        errorMsg += "กรุณาใส่ชื่อโรงเรียน\n";
        ok = false;
    }
    return ok;
}

void PollSystem::Submit() {
    if (Checking()) {
        PostData();
    } else {
        showMessage(errorMsg);
    }
}

void PollSystem::PostData() {
    const auto* identity = app().services().find<DeviceIdentity>();
    if (!identity) {
        log().error("PollSystem on " + node().path() + ": no device identity; the registration is not sent");
        return;
    }
    // Tried again for a host that was not configured at creation. If url is still empty,
    // conServ::send() returns a request that has already failed.
    if (url.empty()) url = ServiceHosts::registrationUrl(app().settings());
    FormFields form{
        {"device_id", identity->deviceId()},
        {"name", inputName ? inputName->text : std::string()},
        {"user_type", userTypeText()},
        {"school_name", inputSchool ? inputSchool->text : std::string()},
        {"grade", gradeText()},
        {"devicesar", ""},
        {"ar_applicationname", applicationName(*this)},
    };
    startRoutine(WaitForRequest(conServ::send(app(), HttpMethod::Post, url, form)));
}

Routine PollSystem::WaitForRequest(HttpRequestPtr request) {
    // The rest runs only after the request has finished. The form may have been edited by then, so
    // nothing below reads its fields.
    co_await waitFor(request);
    // A network-level failure (or a reply that is not the service's) keeps the form filled in, ready
    // to be sent again, and tells the pupil in words that nothing was sent.
    const std::optional<API_Result> result = API_Result::readReply(request, *this);
    if (!result) {
        showMessage(kNotSentMessage);
        co_return;
    }
    if (result->status == "200") {
        auto* prefs = app().services().find<PreferenceStore>();
        if (prefs) {
            // The service has the registration, so the app goes on; without "Poll" on the device the
            // form comes back at the next start.
            if (!prefs->setString("Poll", "true"))
                log().error("PollSystem on " + node().path() +
                            ": the registration could not be stored on this device; it will be asked again at the next start");
        } else {
            // A missing store does not hold the user back: the scene change below happens either
            // way.
            log().error("PollSystem on " + node().path() + ": no preference store; the registration is not kept");
        }
        // Set before the loading scene is requested, so the destination is in place by the time
        // that scene comes up.
        SceneManager::sceneName = "Scene_Logo";
        app().requestScene(SceneManager::kLoadingScene);
        co_return;
    }
    // The service's own words; a refusal without any still says that the registration failed.
    const std::string message = result->message.str();
    // Reached with a readable reply of any status other than "200"; the form stays as it is.
    showMessage(message.empty() ? std::string(kRefusedMessage) : message);
}

void PollSystem::showMessage(const std::string& text) {
    // The text is written before the panel opens, so the panel appears with the new words. The two
    // references are checked separately, so a missing one does not stop the other.
    if (present(*this, msg, "msg")) msg->text = text;
    if (present(*this, panelMsg, "panelMsg")) panelMsg->setActive(true);
}

}  // namespace arbook
