#pragma once
// Scene nodes: a name, a tag, a render layer, an own active flag, a transform relative to the
// parent, ordered children and components.
//
// A node belongs to one App. Scene roots are owned by the app; every other node by its parent.
// Destroying a node takes effect at once for everything that can be observed (hooks run, it leaves its
// parent and every search, Refs to it turn empty); its memory is released at the end of the frame,
// so a hook that destroys its own node may go on running.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace arbook {

class App;
class Component;

enum class Space { Self, World };

class Node final : public Object {
public:
    Node(App& app, std::string name);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    App& app() const { return *app_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Render layer 0..31 of this node alone.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // Sets the layer of this node and of every node below it, active or not.
    void setLayerRecursive(int layer);

    // Own flag and active-in-hierarchy (own flag and that of every ancestor).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs the activation or deactivation hooks of the subtree whose active-in-hierarchy changes.
    void setActive(bool active);

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    std::vector<Node*> children() const;
    // Index among the parent's children (or among the scene roots).
    std::size_t siblingIndex() const;
    void setAsLastSibling();
    // Re-parents (nullptr: make a scene root). keepWorldPose keeps the world position, rotation and
    // scale; otherwise the local values are kept. Refused (returns false) for a parent inside this
    // node's own subtree.
    bool setParent(Node* parent, bool keepWorldPose = true);
    bool isDescendantOf(const Node* ancestor) const;
    // Direct child by name, or a path "a/b/c" of names below this node; active or not.
    Node* findChild(std::string_view path) const;
    // Path of names from the scene root, "Canvas/Panel/Close".
    std::string path() const;
    Node* root();

    // Keeps this node's root across scene loads.
    void keepAcrossLoads();
    bool keptAcrossLoads() const;

    // Destroys the node and its subtree now (see the top of this file).
    void destroy();
    bool destroyed() const { return destroyed_; }
    // In the app's scene (false for templates and nodes being built).
    bool attached() const { return attached_; }

    // --- transform, local ---
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    void setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { localRotation_ = eulerDegrees(degrees); }
    // Resets position (0,0,0), rotation none and scale (1,1,1).
    void resetLocalTransform();

    // --- transform, world ---
    Mat4 localMatrix() const;
    Mat4 worldMatrix() const;
    Vec3 position() const;
    Quat rotation() const;
    // The world scale as far as a scale can describe it (exact without rotated, non-uniformly
    // scaled ancestors).
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerDegrees(degrees)); }
    void setLossyScale(const Vec3& world);

    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    // Turns by Euler angles about the node's own axes (Self) or the world axes through its position.
    void rotate(const Vec3& eulerDegreesDelta, Space space = Space::Self);
    void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    // Turns about a world axis through a world point, moving the position with it.
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    // Moves by `delta` along the node's own axes (Self, not scaled) or the world axes.
    void translate(const Vec3& delta, Space space = Space::Self);

    // --- components ---
    // Adds a component. Outside a scene build its creation hook runs at once, and its activation hook
    // too if the node is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // Adds a component made elsewhere (the scene loader); hook rules as above.
    Component& addComponent(std::unique_ptr<Component> component);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Searches this node and then its subtree, depth first; includeInactive looks into inactive nodes.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class App;
    ObjectStore& store() const;  // the app's, where this node's components are made
    void updateActiveInHierarchy();
    void setAttachedRecursive(bool attached);
    void collectComponents(std::vector<Component*>& out) const;
    std::unique_ptr<Node> detach();
    template <class T, class Out>
    void collectInChildren(Out& out, bool includeInactive, bool firstOnly) const;

    App* app_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool kept_ = false;
    bool attached_ = false;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_ = kIdentityRotation;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace arbook

#include "platform/Component.h"

namespace arbook {

template <class T, class... Args>
T& Node::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = Component::create<T>(store(), std::forward<Args>(args)...);
    T& ref = *component;
    addComponent(std::move(component));
    return ref;
}

template <class T>
T* Node::getComponent() const {
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    }
    return out;
}

template <class T, class Out>
void Node::collectInChildren(Out& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (const auto& child : children_) {
        child->collectInChildren<T>(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive, false);
    return out;
}

template <class T>
T* Node::getComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (T* t = n->getComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace arbook
