// App::instantiate: copies of a node and its subtree, with the registered fields of every component.

#include "platform/App.h"
#include "platform/Registry.h"

namespace arbook {

namespace {
struct Copier {
    App& app;
    Remap remap;
    // Only components whose type is registered get in, so instantiate can use their TypeInfo
    // without a null check.
    std::vector<std::pair<const Component*, Component*>> pairs;

    void copyInto(const Node& from, Node& to) {
        to.setTag(from.tag());
        to.setLayer(from.layer());
        to.setActive(from.activeSelf());
        to.setLocalPosition(from.localPosition());
        to.setLocalRotation(from.localRotation());
        to.setLocalScale(from.localScale());
        // Keyed by the original's address, for nodes here and components below, so the field pass
        // can find each copy.
        remap[&from] = &to;
        for (const auto& c : from.components()) {
            if (!c->alive()) continue;
            const TypeInfo* type = Registry::instance().typeOf(*c);
            if (!type || !type->make) {
                app.log().error("instantiate \"" + from.path() + "\": a component of an unregistered type is not copied");
                continue;
            }
            Component& copy = to.addComponent(type->make(app.objects()));
            copy.setEnabled(c->enabled());
            remap[c.get()] = &copy;
            pairs.emplace_back(c.get(), &copy);
        }
        for (std::size_t i = 0; i < from.childCount(); ++i) {
            const Node& child = *from.child(i);
            copyInto(child, app.createNode(child.name(), &to));
        }
    }
};
}  // namespace

Node* App::instantiate(const Node& original, Node* parent) {
    if (!original.alive()) return nullptr;
    Copier copier{*this, {}, {}};
    // The copy stays detached until adopt, so even when parent is the original itself, the child
    // loop never meets its own output.
    std::unique_ptr<Node> root = createDetached(original.name());
    copier.copyInto(original, *root);
    // Fields wait for this second pass because remap must cover the whole subtree first: a field
    // on the root may refer to a grandchild, which has no copy yet while the root is being
    // visited.
    for (auto& [from, to] : copier.pairs) {
        const TypeInfo* type = Registry::instance().typeOf(*from);
        for (const FieldInfo& f : type->fields) {
            f.copy(f.self(const_cast<Component&>(*from)), f.self(*to), copier.remap);
        }
    }
    // Taken before the move below leaves root empty; the node itself stays at the same address.
    Node* result = root.get();
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::move(root));
    adopt(std::move(nodes), parent);
    return result;
}

}  // namespace arbook
