#include "shell/TestLocationService.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(TestLocationService) {}

}  // namespace arbook
