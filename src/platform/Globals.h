#pragma once
// The system's static fields are put back to their start values whenever an App starts, so that two
// apps run one after another in one process never see each other's state. Each owner of static
// fields registers how to reset them, once, next to the fields (the type registry does it for the
// statics it declares).

#include <functional>

namespace arbook {

class Globals {
public:
    static void onReset(std::function<void()> reset);
    static void resetAll();
};

}  // namespace arbook
