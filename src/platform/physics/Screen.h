#pragma once
// The Screen is part of the runtime core (the UI lays out on it too); this path stays for code that
// still includes it from here.
#include "platform/Screen.h"
