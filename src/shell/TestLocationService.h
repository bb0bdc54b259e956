#pragma once
// A marker component without fields or behaviour that scenes may carry.

#include "platform/Component.h"

namespace arbook {

// Carries no state and does nothing.
class TestLocationService : public Component {};

}  // namespace arbook
