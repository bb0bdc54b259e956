#pragma once
// The kinds of registered user, under the names the registration form's scene data uses. Sent to the
// registration endpoint as the value plus one in two digits (01, 02, 03).

namespace arbook {

enum class UserType : int {
    นักเรียน = 0,   // student
    ครู = 1,        // teacher
    ผู้ปกครอง = 2,  // parent or guardian
};

}  // namespace arbook

#include "platform/FieldTraits.h"
ARBOOK_ENUM(arbook::UserType, {"นักเรียน", "ครู", "ผู้ปกครอง"});
