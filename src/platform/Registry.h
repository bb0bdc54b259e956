#pragma once
// The type registry: every component type declares, in one block next to its class, the names that
// scene data may use: its fields (with their types and defaults), its operations by binding key with
// their argument types and names, and its static fields with their start values; each with one line
// that says what it is for (`arbook types` shows them).
//
//   ARBOOK_REGISTER(Lesson2_2_BMI) {
//       type.about("the body-mass-index exercise: reads weight and height, shows the index")
//           .field("weight", &Lesson2_2_BMI::weight, "the input field of the weight in kilograms")
//           .op("ProcessBMI", &Lesson2_2_BMI::ProcessBMI, "computes and shows the index")
//           .op("SetPanel", &Lesson2_2_BMI::SetPanel, {"on"}, "shows or hides the result panel")
//           .global("instance", &Lesson2_2_BMI::instance, nullptr, "the exercise of the open scene");
//   }
//
// A derived type calls type.base<Base>() to take over the base's fields and operations. Statics are
// put back to their start values when an App starts.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/Component.h"
#include "platform/FieldTraits.h"
#include "platform/Value.h"

namespace arbook {

struct OperationInfo {
    std::string name;
    std::vector<std::string> args;      // argument types
    std::vector<std::string> argNames;  // argument names, one per type
    std::string description;
    // `target` is the component (or, for the built-in "Node" type, the node); args are converted already.
    std::function<void(Object& target, const std::vector<Value>& args)> invoke;
};

struct StaticInfo {
    std::string name;
    std::string type;
    std::string description;
    std::vector<std::string> enumNames;  // an enumeration's value names, by number; empty otherwise
    std::function<Json()> save;
    std::function<void()> reset;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::string baseName;  // empty without a registered base
    std::type_index baseType = typeid(void);
    bool abstract = false;
    std::string description;  // one line: what the component does
    // A new component of this type in the given store (an App's, or ObjectStore::shared()); empty
    // for abstract types.
    std::function<std::unique_ptr<Component>(ObjectStore&)> make;
    std::function<Component*(const Node&)> findOn;     // first live component of this type on a node
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<StaticInfo> statics;
    // Reference fields a component of this type uses without a check; `arbook check` warns when empty.
    std::vector<std::string> required;
    // Components this type works through, found in its scene rather than by a field (the AR scene's
    // lock controller ...); `arbook check` warns when a scene has none. `type` may be a base type.
    struct SceneNeed {
        std::string type;
        std::string why;
    };
    std::vector<SceneNeed> sceneNeeds;
    // Checks of a loaded component's values as a whole (a file its fields name must exist ...), run
    // when its scene is built; they report through ctx.error.
    std::vector<std::function<void(Component&, ReadContext&)>> checks;

    const FieldInfo* field(std::string_view n) const { return findField(fields, n); }
    const OperationInfo* operation(std::string_view n) const;
    const StaticInfo* staticField(std::string_view n) const;
};

template <class T>
class TypeBuilder;

class Registry {
public:
    static Registry& instance();

    // Called by ARBOOK_REGISTER at static initialisation; the block runs on first use of the registry.
    template <class T>
    static bool declare(const char* name, void (*describe)(TypeBuilder<T>&));

    // Runs every registration block once (bases before derived types).
    void build();
    const TypeInfo* find(std::string_view name);
    const TypeInfo* find(const std::type_info& type);
    const TypeInfo* typeOf(const Component& c) { return find(typeid(c)); }
    // Every registered type, by name.
    std::vector<const TypeInfo*> all();
    // The built-in pseudo type "Node": operations on the node itself (SetActive ...).
    const TypeInfo& nodeType();

private:
    struct Declared {
        std::string name;
        std::type_index type;
        std::function<void(TypeInfo&)> describe;
    };
    void buildOne(std::size_t index, std::vector<int>& state);

    std::vector<Declared> declared_;
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
    std::unique_ptr<TypeInfo> nodeType_;
    bool built_ = false;
};

namespace detail {
template <class T, class R, class... A, std::size_t... I>
void invokeWith(T& obj, R (T::*fn)(A...), const std::vector<Value>& args, std::index_sequence<I...>) {
    (void)(obj.*fn)(valueAs<A>(args[I])...);
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field of T or of one of its bases (a member pointer of a base has the base's type).
    template <class O, class F>
    TypeBuilder& field(std::string name, F O::*member, std::string description = {}) {
        static_assert(std::is_base_of_v<O, T>);
        FieldInfo f = makeField<O>(std::move(name), member);
        f.description = std::move(description);
        f.self = [](Component& c) -> void* { return static_cast<O*>(static_cast<T*>(&c)); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The one line that says what the type is for.
    TypeBuilder& about(std::string description) {
        info_.description = std::move(description);
        return *this;
    }

    // A component of type `typeName` (or derived from it) that this type works through and finds in
    // its scene; `why` says what it needs it for.
    TypeBuilder& needsInScene(std::string typeName, std::string why) {
        info_.sceneNeeds.push_back({std::move(typeName), std::move(why)});
        return *this;
    }
    // Read-only state for `expect field`, dumps and tools: `getter(const T&)` returns a value whose
    // FieldTraits exist (bool, int, float, std::string, ...). Scene data cannot set it.
    template <class G>
    TypeBuilder& state(std::string name, G getter, std::string description = {}) {
        using V = std::remove_cvref_t<decltype(getter(std::declval<const T&>()))>;
        FieldInfo f;
        f.name = std::move(name);
        f.description = std::move(description);
        f.type = FieldTraits<V>::typeName();
        f.readOnly = true;
        f.self = [](Component& c) -> void* { return static_cast<T*>(&c); };
        f.load = [n = f.name](void*, const Json&, ReadContext& ctx) {
            ctx.error("\"" + n + "\" is read-only state, not a field that scene data sets");
            return false;
        };
        f.save = [getter](const void* obj) { return FieldTraits<V>::save(getter(*static_cast<const T*>(obj))); };
        f.copy = [](const void*, void*, const Remap&) {};
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A check of a loaded component, run when its scene is built: `check(const T&, ReadContext&)`.
    template <class F>
    TypeBuilder& check(F fn) {
        info_.checks.push_back([fn](Component& c, ReadContext& ctx) { fn(static_cast<const T&>(c), ctx); });
        return *this;
    }

    // A reference field that the type uses without checking it; `arbook check` warns when it is empty.
    template <class O, class F>
    TypeBuilder& required(std::string name, F O::*member, std::string description = {}) {
        info_.required.push_back(name);
        return field(std::move(name), member, std::move(description));
    }

    // Marks a field that a base declares as one this type uses without checking it.
    TypeBuilder& requiredInherited(std::string name) {
        info_.required.push_back(std::move(name));
        return *this;
    }

    // A bound operation; a result it returns is dropped when a binding calls it.
    // An operation without arguments, or one whose argument names are not given.
    template <class Owner, class R, class... A>
    TypeBuilder& op(std::string name, R (Owner::*fn)(A...), std::string description = {}) {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < sizeof...(A); ++i) names.push_back(sizeof...(A) == 1 ? "value" : "arg" + std::to_string(i + 1));
        return op(std::move(name), fn, std::move(names), std::move(description));
    }
    // An operation with its arguments' names, one per argument.
    template <class Owner, class R, class... A>
    TypeBuilder& op(std::string name, R (Owner::*fn)(A...), std::vector<std::string> argNames,
                    std::string description) {
        static_assert(std::is_base_of_v<Owner, T>);
        OperationInfo o;
        o.name = std::move(name);
        o.description = std::move(description);
        (o.args.emplace_back(argTypeName<A>()), ...);
        o.argNames = std::move(argNames);
        o.argNames.resize(o.args.size());
        o.invoke = [fn](Object& target, const std::vector<Value>& args) {
            Owner& obj = static_cast<Owner&>(static_cast<T&>(static_cast<Component&>(target)));
            detail::invokeWith(obj, fn, args, std::index_sequence_for<A...>{});
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

    template <class S>
    TypeBuilder& global(std::string name, S* variable, S start, std::string description = {}) {
        StaticInfo s;
        s.name = std::move(name);
        s.description = std::move(description);
        s.type = FieldTraits<S>::typeName();
        if constexpr (std::is_enum_v<S>) s.enumNames = EnumNames<S>::names();
        s.save = [variable] { return FieldTraits<S>::save(*variable); };
        s.reset = [variable, start] { *variable = start; };
        info_.statics.push_back(std::move(s));
        return *this;
    }

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
bool Registry::declare(const char* name, void (*describe)(TypeBuilder<T>&)) {
    Declared d{name, std::type_index(typeid(T)), [describe, name](TypeInfo& info) {
                   info.name = name;
                   info.type = std::type_index(typeid(T));
                   info.abstract = std::is_abstract_v<T>;
                   if constexpr (!std::is_abstract_v<T>) {
                       info.make = [](ObjectStore& store) { return std::unique_ptr<Component>(Component::create<T>(store)); };
                   }
                   info.findOn = [](const Node& n) -> Component* { return n.getComponent<T>(); };
                   TypeBuilder<T> b(info);
                   describe(b);
               }};
    instance().declared_.push_back(std::move(d));
    return true;
}

#define ARBOOK_REGISTER(T)                                                                        \
    static void arbookDescribe_##T(::arbook::TypeBuilder<T>& type);                               \
    [[maybe_unused]] static const bool arbookRegistered_##T =                                     \
        ::arbook::Registry::declare<T>(#T, &arbookDescribe_##T);                                  \
    static void arbookDescribe_##T([[maybe_unused]] ::arbook::TypeBuilder<T>& type)

}  // namespace arbook
