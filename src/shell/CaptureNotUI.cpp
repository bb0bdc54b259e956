#include "shell/CaptureNotUI.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(CaptureNotUI) {}

}  // namespace arbook
