#pragma once
// The first-start registration form: name, school, grade and kind of user. Submitting checks that
// name and school are filled in, posts the form to the registration endpoint and, when the service
// takes it, remembers the registration ("Poll") and goes on to the logo scene; a refusal shows the
// service's message in the form's message panel.

#include <string>

#include "online/UserType.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/net/HttpRequest.h"

namespace arbook {

class Dropdown;
class InputField;
class Text;

class PollSystem : public Component {
public:
    // Shown in the message panel when the registration could not be sent (no network, no service,
    // a reply that is not the service's), and when the service refused it without saying why.
    static constexpr const char* kNotSentMessage =
        "ส่งข้อมูลไม่สำเร็จ กรุณาตรวจสอบการเชื่อมต่ออินเทอร์เน็ตแล้วลองอีกครั้ง (Not sent: check the internet connection and try again.)";
    static constexpr const char* kRefusedMessage = "ลงทะเบียนไม่สำเร็จ กรุณาลองอีกครั้ง (Registration failed: please try again.)";
    // --- global ---
    // The application name sent with every like and registration; set by every PollSystem created.
    static inline std::string ar_applicationname;
    // Whether a PollSystem has set ar_applicationname in this run.
    static inline bool applicationNameSet = false;

    // --- scene data ---
    std::string url;              // the registration endpoint; "" takes the services host's at creation
    std::string applicationname;  // the name under which the service knows this app
    Ref<InputField> inputName;    // the user's full name
    Ref<InputField> inputSchool;  // the school's name
    Ref<Dropdown> inputGrade;     // the grade: the chosen position plus one
    UserType userType = UserType::นักเรียน;  // the kind of user
    Ref<Node> panelMsg;           // the message panel
    Ref<Text> msg;                // the message panel's text
    std::string errorMsg;         // the validation lines built by Checking()

    // Publishes applicationname as ar_applicationname; fills in url from the settings when empty.
    void onCreate() override;

    // userType := _id, as given.
    void SetUserType(int _id);
    // Checks the form; posts it when it passes, shows the validation lines otherwise.
    void Submit();
    // Logs the grade and user type, builds errorMsg; true when name and school are not empty.
    bool Checking();
    // Posts the registration form to url and handles the reply.
    void PostData();
    // Waits for `request` and handles the reply: "200" registers, anything else shows the message.
    Routine WaitForRequest(HttpRequestPtr request);

    // The grade and the user type as posted: the value plus one, at least two digits.
    std::string gradeText() const;
    std::string userTypeText() const;
    // The application name for a post: ar_applicationname once a PollSystem set it, otherwise the
    // book's "app.name" setting.
    static std::string applicationName(const Component& poster);

private:
    void showMessage(const std::string& text);
};

}  // namespace arbook
