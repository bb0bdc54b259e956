#include "shell/CaptureShared.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(CaptureShared) {}

}  // namespace arbook
