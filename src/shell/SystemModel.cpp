/*
 * Registers the chosen model id as a named global with the default 0; SceneManager::GotoSetModel
 * writes it.
 */
#include "shell/SystemModel.h"

#include "platform/Registry.h"

namespace arbook {

ARBOOK_REGISTER(SystemModel) {
    type.about("holder of the chosen model id (read by scenarios as SystemModel.modelID)");
    type.global("modelID", &SystemModel::modelID, 0, "the chosen model id; 0 at every app start");
}

}  // namespace arbook
