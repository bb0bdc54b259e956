#include "shell/SystemModel.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SystemModel) { type.global("modelID", &SystemModel::modelID, 0); }

}  // namespace arbook
