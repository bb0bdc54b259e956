/*
 * Builds the table of component types from the blocks queued in declared_, and answers lookups by
 * name or by C++ type. The first lookup triggers build(), which runs each block through buildOne()
 * with bases first, so a derived type can copy its base's finished lists. byName_ owns the
 * TypeInfo objects and byType_ points into them, which is why entries stay put once built. The
 * pseudo type for nodes is made separately on first request and is in neither map.
 */
#include "platform/Registry.h"

#include <stdexcept>

#include "platform/Globals.h"

namespace arbook {

const OperationInfo* TypeInfo::operation(std::string_view n) const {
    for (const auto& o : operations) {
        if (o.name == n) return &o;
    }
    return nullptr;
}

const StaticInfo* TypeInfo::staticField(std::string_view n) const {
    for (const auto& s : statics) {
        if (s.name == n) return &s;
    }
    return nullptr;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

void Registry::build() {
    if (built_) return;
    // Set before the blocks run, so a lookup made from inside one returns from build() at once
    // instead of starting a second build.
    built_ = true;
    // 0 not built, 1 building, 2 built
    std::vector<int> state(declared_.size(), 0);
    for (std::size_t i = 0; i < declared_.size(); ++i) buildOne(i, state);
    // Field types that name other registered types are known only now.
    for (auto& [name, info] : byName_) {
        // Runs over inherited fields too, since each derived type holds its own copies of them.
        for (auto& f : info->fields) {
            if (f.typeName) f.type = f.typeName();
        }
    }
}

// Depth-first: a base declared later in the list is built on demand, and the outer loop then finds
// its state at 2 and skips it. Meeting a type whose state is still 1 means its base chain leads
// back to itself.
void Registry::buildOne(std::size_t index, std::vector<int>& state) {
    if (state[index] == 2) return;
    if (state[index] == 1) throw std::logic_error("registration cycle at " + declared_[index].name);
    state[index] = 1;
    auto info = std::make_unique<TypeInfo>();
    declared_[index].describe(*info);
    if (info->baseType != std::type_index(typeid(void))) {
        // The base's names come first, as a content maker reads them.
        for (std::size_t j = 0; j < declared_.size(); ++j) {
            if (declared_[j].type == info->baseType) buildOne(j, state);
        }
        // The loop above does nothing for a base that was never declared, so its absence shows
        // here.
        auto it = byType_.find(info->baseType);
        if (it == byType_.end()) throw std::logic_error(info->name + ": its base type is not registered");
        const TypeInfo& base = *it->second;
        info->baseName = base.name;
        // Copied, because the base keeps its own list. Fields are only joined, so a name declared
        // in both types appears twice, the base's first.
        auto fields = base.fields;
        fields.insert(fields.end(), info->fields.begin(), info->fields.end());
        info->fields = std::move(fields);
        auto ops = base.operations;
        for (auto& o : info->operations) {
            // An operation of the derived type with the base's name replaces it.
            std::erase_if(ops, [&](const OperationInfo& b) { return b.name == o.name; });
            ops.push_back(o);
        }
        info->operations = std::move(ops);
        info->required.insert(info->required.begin(), base.required.begin(), base.required.end());
        info->checks.insert(info->checks.begin(), base.checks.begin(), base.checks.end());
        info->sceneNeeds.insert(info->sceneNeeds.begin(), base.sceneNeeds.begin(), base.sceneNeeds.end());
    }
    for (const auto& s : info->statics) Globals::onReset(s.reset);
    if (byName_.count(info->name)) throw std::logic_error("type registered twice: " + info->name);
    // The raw pointer has to be taken before the next line moves ownership into byName_.
    byType_[info->type] = info.get();
    byName_[info->name] = std::move(info);
    state[index] = 2;
}

const TypeInfo* Registry::find(std::string_view name) {
    build();
    // Answered before the map is searched, so this name always means the pseudo type.
    if (name == "Node") return &nodeType();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

// Matches the exact type only; an undeclared class derived from a declared one gives null.
const TypeInfo* Registry::find(const std::type_info& type) {
    build();
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() {
    build();
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

const TypeInfo& Registry::nodeType() {
    if (!nodeType_) {
        nodeType_ = std::make_unique<TypeInfo>();
        nodeType_->name = "Node";
        nodeType_->abstract = true;
        nodeType_->description = "operations on a node itself, for bindings that name a node without a component";
        OperationInfo setActive;
        setActive.name = "SetActive";
        setActive.args = {"bool"};
        setActive.argNames = {"active"};
        setActive.description = "shows (true) or hides (false) the node and everything under it";
        setActive.invoke = [](Object& target, const std::vector<Value>& args) {
            // The argument is read without a check of count or type, so callers must pass one
            // Value that already holds a bool.
            static_cast<Node&>(target).setActive(std::get<bool>(args[0]));
        };
        nodeType_->operations.push_back(std::move(setActive));
        OperationInfo destroy;
        destroy.name = "Destroy";
        destroy.description = "destroys the node and everything under it";
        destroy.invoke = [](Object& target, const std::vector<Value>&) { static_cast<Node&>(target).destroy(); };
        nodeType_->operations.push_back(std::move(destroy));
    }
    return *nodeType_;
}

std::string registeredName(const std::type_info& type) {
    const TypeInfo* t = Registry::instance().find(type);
    return t ? t->name : std::string("?");
}

}  // namespace arbook
