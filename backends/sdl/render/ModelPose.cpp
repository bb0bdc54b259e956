/*
 * Computes one model-space matrix per node, for the rest pose or for a moment of an animation.
 * nodeWorlds copies the rest translation, rotation and scale of the nodes, lets sample() replace
 * those the animation has channels for, then multiplies local matrices down from the topmost
 * ancestors. ModelData::root is not multiplied in here, so the results stay in the file's own
 * axes.
 */
#include "backends/sdl/render/ModelPose.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace arbook {

namespace {

Mat4 trs(const Vec3& t, const Quat& r, const Vec3& s) {
    return glm::scale(glm::translate(Mat4(1.0f), t) * glm::mat4_cast(r), s);
}

// The value of `c` at `time`, as xyzw (rotations as a quaternion's x, y, z, w).
glm::vec4 sample(const ModelChannel& c, float time) {
    const bool cubic = c.interpolation == Interpolation::CubicSpline;
    // Cubic keys take three entries with the value in the middle: key 2 has its in-tangent at 6,
    // value at 7 and out-tangent at 8.
    const auto value = [&](std::size_t key) { return c.values[cubic ? key * 3 + 1 : key]; };
    if (c.times.size() == 1 || time <= c.times.front()) return value(0);
    if (time >= c.times.back()) return value(c.times.size() - 1);
    // The two returns above leave a time strictly between the first and last keys, so next and
    // prev are both valid. upper_bound skips equal times, which keeps span above zero: for keys 0,
    // 1, 1, 2 at time 1, prev is 2 and next is 3.
    const std::size_t next = static_cast<std::size_t>(std::upper_bound(c.times.begin(), c.times.end(), time) - c.times.begin());
    const std::size_t prev = next - 1;
    const float span = c.times[next] - c.times[prev];
    const float t = (time - c.times[prev]) / span;
    switch (c.interpolation) {
        case Interpolation::Step: return value(prev);
        case Interpolation::CubicSpline: {
            const glm::vec4 p0 = value(prev), p1 = value(next);
            // Tangents are rates per second while t runs from 0 to 1, hence the scaling by span.
            const glm::vec4 m0 = c.values[prev * 3 + 2] * span, m1 = c.values[next * 3] * span;
            const float t2 = t * t, t3 = t2 * t;
            glm::vec4 v = (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
            if (c.path == ChannelPath::Rotation) v = glm::normalize(v);
            return v;
        }
        case Interpolation::Linear:
        default:
            if (c.path == ChannelPath::Rotation) {
                const glm::vec4 a = value(prev), b = value(next);
                // Channels store x, y, z, w but the Quat constructor takes w first.
                const Quat q = glm::slerp(Quat(a.w, a.x, a.y, a.z), Quat(b.w, b.x, b.y, b.z), t);
                return {q.x, q.y, q.z, q.w};
            }
            return glm::mix(value(prev), value(next), t);
    }
}

}  // namespace

Mat4 restLocalMatrix(const ModelNode& node) {
    return node.hasMatrix ? node.matrix : trs(node.translation, node.rotation, node.scale);
}

const ModelAnimation* findAnimation(const ModelData& data, const std::string& name) {
    for (const ModelAnimation& a : data.animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

std::vector<Mat4> nodeWorlds(const ModelData& data, const ModelAnimation* animation, float time) {
    const std::size_t n = data.nodes.size();
    std::vector<Vec3> t(n), s(n);
    std::vector<Quat> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        t[i] = data.nodes[i].translation;
        r[i] = data.nodes[i].rotation;
        s[i] = data.nodes[i].scale;
    }
    if (animation) {
        for (const ModelChannel& c : animation->channels) {
            const auto i = static_cast<std::size_t>(c.node);
            // A negative node index turns into a huge one in the cast above and is skipped by the
            // same test. sample() reads the first key, so a channel without keys must not reach
            // it.
            if (i >= n || data.nodes[i].hasMatrix || c.times.empty()) continue;
            const glm::vec4 v = sample(c, time);
            switch (c.path) {
                case ChannelPath::Translation: t[i] = Vec3(v); break;
                case ChannelPath::Rotation: r[i] = glm::normalize(Quat(v.w, v.x, v.y, v.z)); break;
                case ChannelPath::Scale: s[i] = Vec3(v); break;
            }
        }
    }
    std::vector<Mat4> world(n, Mat4(1.0f));
    // 0: not yet, 1: being placed (a parent chain that loops is cut there), 2: placed.
    std::vector<unsigned char> state(n, 0);
    std::vector<std::size_t> chain;
    for (std::size_t start = 0; start < n; ++start) {
        // Walks up to the first placed ancestor, then places the chain from the top down.
        for (std::size_t i = start; state[i] == 0;) {
            state[i] = 1;
            chain.push_back(i);
            const int parent = data.nodes[i].parent;
            // With nodes 0 and 1 naming each other as parent, the walk from 0 stops at 1; node 1
            // is then placed as a root and node 0 under it.
            if (parent < 0 || static_cast<std::size_t>(parent) >= n || state[static_cast<std::size_t>(parent)] == 1) break;
            i = static_cast<std::size_t>(parent);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const std::size_t i = *it;
            const Mat4 local = data.nodes[i].hasMatrix ? data.nodes[i].matrix : trs(t[i], r[i], s[i]);
            const int parent = data.nodes[i].parent;
            const bool placedParent = parent >= 0 && static_cast<std::size_t>(parent) < n && state[static_cast<std::size_t>(parent)] == 2;
            world[i] = placedParent ? world[static_cast<std::size_t>(parent)] * local : local;
            state[i] = 2;
        }
        chain.clear();
    }
    return world;
}

}  // namespace arbook
