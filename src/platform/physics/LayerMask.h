#pragma once
// Layer masks: bit i of a mask stands for render layer i (0..31); -1 holds every layer. A layer
// outside 0..31 is in no mask. Cameras draw, and take pointer rays for, the layers of their culling
// mask; ray casts hit colliders on the layers of theirs.

namespace arbook {

// Whether render layer `layer` is in `mask`.
inline bool layerInMask(int layer, int mask) {
    if (layer < 0 || layer > 31) return false;
    return ((static_cast<unsigned>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

}  // namespace arbook
