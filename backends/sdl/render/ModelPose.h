#pragma once
// Where the nodes of a model stand: in the file's rest pose, or under one of its animations at a
// time (each channel's keys interpolated as the file says; a time outside the keys holds the first
// or last value). Node transforms are parent * local, from the roots down.

#include <vector>

#include "backends/sdl/render/ModelData.h"

namespace arbook {

// The local matrix of `node` in its rest pose.
Mat4 restLocalMatrix(const ModelNode& node);

// The model-space matrix of every node of `data` (same order as data.nodes) with `animation`
// (nullptr: the rest pose) at `time` seconds.
std::vector<Mat4> nodeWorlds(const ModelData& data, const ModelAnimation* animation, float time);

// The animation of `data` called `name`, or nullptr.
const ModelAnimation* findAnimation(const ModelData& data, const std::string& name);

}  // namespace arbook
