#pragma once
// How each kind of field value is read from scene data, written back as JSON (for dumps, checks and
// tools), copied into a template copy, and named in `arbook types`.
//
// A FieldTraits<T> specialisation provides:
//   static std::string typeName();
//   static bool load(const Json& j, T& out, ReadContext& ctx);   // false after ctx.error(...)
//   static Json save(const T& value);
//   static void copy(const T& from, T& to, const Remap& remap);  // remap: original -> copy
// Built in: bool, int, float, double, std::string, Vec2, Vec3, Color, Ref<Node>, Ref<component>,
// AssetPath, enums declared with ARBOOK_ENUM, records with a static describe(RecordBuilder<T>&), std::vector of
// any of these, and EventBinding (Binding.h).
//
// The scene loader reads values from its flat tree (JsonTree) through TreeReader<T>, below: the
// common forms are read straight from the tree, anything else through FieldTraits<T>::load.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/JsonTree.h"
#include "platform/Math.h"
#include "platform/Node.h"
#include "platform/Suggest.h"

namespace arbook {

class Component;

// Maps originals to their copies while a subtree is copied.
using Remap = std::unordered_map<const Object*, Object*>;

// A path of a file inside the book ("media/intro.mp4"); the loader checks that it exists.
struct AssetPath {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AssetPath&, const AssetPath&) = default;
};

// A model file's own animation, named by the file's path, '#' and the animation's name
// ("models/figure.gltf#Wave"). `file` is the path to check and open; `animation` is empty when the
// path names no animation (it has no '#', or what stands before its last '#' is not a .gltf or .glb
// file).
struct ModelAnimationRef {
    std::string file;
    std::string animation;
};
ModelAnimationRef splitModelAnimation(const std::string& path);

// What a value reader needs: where it is (for messages), how to find nodes, and a place for work that
// must wait until every node of the scene exists (references).
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Reports an error at the current location; `what` says what is wrong.
    virtual void error(const std::string& what) = 0;
    // The node a reference names: "@a/b" from the scene's roots, "#T/a" inside template T; nullptr
    // (after an error) when there is none.
    virtual Node* resolveNode(const std::string& ref) = 0;
    // Whether a file of the book exists.
    virtual bool assetExists(const std::string& path) = 0;
    // Runs `work` once every node of the scene exists (at once when they already do).
    virtual void later(std::function<void()> work) = 0;
    // A sub-location for nested values ("[2]", ".anim").
    std::string location;
};

// Helper that pushes a nested location for the life of a scope. Whatever changes the location inside
// the scope puts it back before the scope ends, so the part is taken off by length (no copy of the
// location for every value read).
class LocationScope {
public:
    LocationScope(ReadContext& ctx, std::string_view part) : ctx_(ctx), saved_(ctx.location.size()) {
        ctx.location += part;
    }
    ~LocationScope() { ctx_.location.resize(saved_); }
    LocationScope(const LocationScope&) = delete;
    LocationScope& operator=(const LocationScope&) = delete;

private:
    ReadContext& ctx_;
    std::size_t saved_;
};

std::string jsonKindName(const Json& j);
std::string jsonKindName(Json::value_t type);

template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
    static std::string typeName() { return "bool"; }
    static bool load(const Json& j, bool& out, ReadContext& ctx);
    static Json save(bool v) { return v; }
    static void copy(const bool& f, bool& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<int> {
    static std::string typeName() { return "int"; }
    static bool load(const Json& j, int& out, ReadContext& ctx);
    static Json save(int v) { return v; }
    static void copy(const int& f, int& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<float> {
    static std::string typeName() { return "float"; }
    static bool load(const Json& j, float& out, ReadContext& ctx);
    static Json save(float v);
    static void copy(const float& f, float& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<double> {
    static std::string typeName() { return "double"; }
    static bool load(const Json& j, double& out, ReadContext& ctx);
    static Json save(double v) { return std::isfinite(v) ? Json(v) : Json(std::to_string(v)); }
    static void copy(const double& f, double& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<std::string> {
    static std::string typeName() { return "string"; }
    static bool load(const Json& j, std::string& out, ReadContext& ctx);
    static Json save(const std::string& v) { return v; }
    static void copy(const std::string& f, std::string& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<Vec2> {
    static std::string typeName() { return "Vec2"; }
    static bool load(const Json& j, Vec2& out, ReadContext& ctx);
    static Json save(const Vec2& v);
    static void copy(const Vec2& f, Vec2& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<Vec3> {
    static std::string typeName() { return "Vec3"; }
    static bool load(const Json& j, Vec3& out, ReadContext& ctx);
    static Json save(const Vec3& v);
    static void copy(const Vec3& f, Vec3& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<Color> {
    static std::string typeName() { return "Color"; }
    static bool load(const Json& j, Color& out, ReadContext& ctx);
    static Json save(const Color& v);
    static void copy(const Color& f, Color& t, const Remap&) { t = f; }
};

// A value kept as JSON as it is (read-only state such as a table of counts).
template <>
struct FieldTraits<Json> {
    static std::string typeName() { return "json"; }
    static bool load(const Json& j, Json& out, ReadContext&) {
        out = j;
        return true;
    }
    static Json save(const Json& v) { return v; }
    static void copy(const Json& f, Json& t, const Remap&) { t = f; }
};

template <>
struct FieldTraits<AssetPath> {
    static std::string typeName() { return "Asset"; }
    static bool load(const Json& j, AssetPath& out, ReadContext& ctx);
    static Json save(const AssetPath& v) { return v.path.empty() ? Json() : Json(v.path); }
    static void copy(const AssetPath& f, AssetPath& t, const Remap&) { t = f; }
};

// Reference text of a node: "@path" for a scene node, "#path" for a template node, null for none.
Json nodeRefJson(const Node* node);
// The registered type name of a component type, for messages and `arbook types`.
std::string registeredName(const std::type_info& type);

// Resolves `ref` into `out` once every node of the scene exists; errors name the current location.
void deferNodeRef(std::string ref, Ref<Node>& out, ReadContext& ctx);

template <>
struct FieldTraits<Ref<Node>> {
    static std::string typeName() { return "Node"; }
    static bool load(const Json& j, Ref<Node>& out, ReadContext& ctx);
    static Json save(const Ref<Node>& v) { return nodeRefJson(v.get()); }
    static void copy(const Ref<Node>& f, Ref<Node>& t, const Remap& remap);
};

// A component reference is written as the node that carries it: "@path". The first component of
// the field's type on that node is taken.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "Ref<" + registeredName(typeid(T)) + ">"; }
    static bool load(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        if (!j.is_string()) {
            ctx.error("expected a reference \"@path\" to a node with " + registeredName(typeid(T)) + ", found " +
                      jsonKindName(j));
            return false;
        }
        deferRef(j.get<std::string>(), out, ctx);
        return true;
    }
    // Resolves `ref` into `out` once every node of the scene exists.
    static void deferRef(std::string ref, Ref<T>& out, ReadContext& ctx) {
        ctx.later([&out, ref = std::move(ref), where = ctx.location, &ctx] {
            const std::string saved = ctx.location;
            ctx.location = where;
            if (Node* n = ctx.resolveNode(ref)) {
                if (T* c = n->getComponent<T>()) {
                    out = Ref<T>(c);
                } else {
                    ctx.error("node \"" + ref + "\" has no " + registeredName(typeid(T)) + " component");
                }
            }
            ctx.location = saved;
        });
    }
    static Json save(const Ref<T>& v) { return v ? nodeRefJson(&static_cast<const Component*>(v.get())->node()) : Json(); }
    static void copy(const Ref<T>& f, Ref<T>& t, const Remap& remap) {
        auto it = f ? remap.find(static_cast<const Object*>(static_cast<const Component*>(f.get()))) : remap.end();
        t = it != remap.end() ? Ref<T>(dynamic_cast<T*>(static_cast<Component*>(it->second))) : f;
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string typeName() { return "list<" + FieldTraits<T>::typeName() + ">"; }
    static bool load(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected a list of " + FieldTraits<T>::typeName() + ", found " + jsonKindName(j));
            return false;
        }
        // Sized once: references resolved later point at the elements.
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            LocationScope at(ctx, "[" + std::to_string(i) + "]");
            ok = FieldTraits<T>::load(j[i], out[i], ctx) && ok;
        }
        return ok;
    }
    static Json save(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::save(e));
        return a;
    }
    static void copy(const std::vector<T>& f, std::vector<T>& t, const Remap& remap) {
        t.clear();
        t.resize(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) FieldTraits<T>::copy(f[i], t[i], remap);
    }
};

// --- enums: ARBOOK_ENUM(arbook::Language, {"English", "China", "Thailand", "Japan"}); after the enum, at
// global scope (outside every namespace), with the enum's qualified name ---
template <class E>
struct EnumNames;  // static const std::vector<std::string>& names(); value i is names()[i]

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string typeName() { return EnumNames<E>::typeName(); }
    static bool load(const Json& j, E& out, ReadContext& ctx) {
        const auto& names = EnumNames<E>::names();
        std::string hint;
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            if (v >= 0 && v < static_cast<long long>(names.size())) {
                out = static_cast<E>(v);
                return true;
            }
        } else if (j.is_string()) {
            hint = didYouMean(j.get<std::string>(), names);
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == j.get<std::string>()) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
        }
        std::string all;
        for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
        ctx.error("expected one of " + typeName() + " (" + all + "), found " + j.dump() + hint);
        return false;
    }
    static Json save(const E& v) {
        const auto& names = EnumNames<E>::names();
        const auto i = static_cast<std::size_t>(v);
        return i < names.size() ? Json(names[i]) : Json(static_cast<long long>(v));
    }
    static void copy(const E& f, E& t, const Remap&) { t = f; }
};

// --- reading from the scene loader's tree ---
// TreeReader<T>::read(value, out, ctx) is FieldTraits<T>::load(value.toJson(), out, ctx) in effect. The
// forms scene files mostly hold are read straight from the tree (no Json made); every other form,
// and every error, goes through FieldTraits<T>::load, so values and messages are the same either way.
template <class T, class Enable = void>
struct TreeReader {
    static bool read(JsonTree::Value v, T& out, ReadContext& ctx) { return FieldTraits<T>::load(v.toJson(), out, ctx); }
};

template <>
struct TreeReader<bool> {
    static bool read(JsonTree::Value v, bool& out, ReadContext& ctx) {
        if (!v.is_boolean()) return FieldTraits<bool>::load(v.toJson(), out, ctx);
        out = v.boolean();
        return true;
    }
};

template <>
struct TreeReader<int> {
    static bool read(JsonTree::Value v, int& out, ReadContext& ctx);
};

template <class T>
struct TreeReader<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(JsonTree::Value v, T& out, ReadContext& ctx) {
        if (!v.is_number()) return FieldTraits<T>::load(v.toJson(), out, ctx);
        out = std::is_same_v<T, float> ? static_cast<T>(v.asFloat()) : static_cast<T>(v.asDouble());
        return true;
    }
};

template <>
struct TreeReader<std::string> {
    static bool read(JsonTree::Value v, std::string& out, ReadContext& ctx) {
        if (!v.is_string()) return FieldTraits<std::string>::load(v.toJson(), out, ctx);
        out = v.string();
        return true;
    }
};

template <>
struct TreeReader<Vec2> {
    static bool read(JsonTree::Value v, Vec2& out, ReadContext& ctx);
};
template <>
struct TreeReader<Vec3> {
    static bool read(JsonTree::Value v, Vec3& out, ReadContext& ctx);
};
template <>
struct TreeReader<Color> {
    static bool read(JsonTree::Value v, Color& out, ReadContext& ctx);
};
template <>
struct TreeReader<AssetPath> {
    static bool read(JsonTree::Value v, AssetPath& out, ReadContext& ctx);
};
template <>
struct TreeReader<Ref<Node>> {
    static bool read(JsonTree::Value v, Ref<Node>& out, ReadContext& ctx);
};

template <class T>
struct TreeReader<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(JsonTree::Value v, Ref<T>& out, ReadContext& ctx) {
        if (!v.is_string()) return FieldTraits<Ref<T>>::load(v.toJson(), out, ctx);
        FieldTraits<Ref<T>>::deferRef(std::string(v.string()), out, ctx);
        return true;
    }
};

template <class T>
struct TreeReader<std::vector<T>> {
    static bool read(JsonTree::Value v, std::vector<T>& out, ReadContext& ctx) {
        if (!v.is_array()) return FieldTraits<std::vector<T>>::load(v.toJson(), out, ctx);
        // Sized once: references resolved later point at the elements.
        out.clear();
        out.resize(v.size());
        bool ok = true;
        std::size_t i = 0;
        for (JsonTree::Value e : v) {
            LocationScope at(ctx, "[" + std::to_string(i) + "]");
            ok = TreeReader<T>::read(e, out[i], ctx) && ok;
            ++i;
        }
        return ok;
    }
};

template <class E>
struct TreeReader<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(JsonTree::Value v, E& out, ReadContext& ctx) {
        const auto& names = EnumNames<E>::names();
        if (v.is_string()) {
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (names[i] == v.string()) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
        } else if (v.kind() == JsonTree::Kind::Integer || v.kind() == JsonTree::Kind::Unsigned) {
            const long long i = v.asInteger();
            if (i >= 0 && i < static_cast<long long>(names.size())) {
                out = static_cast<E>(i);
                return true;
            }
        }
        return FieldTraits<E>::load(v.toJson(), out, ctx);
    }
};

// --- fields, type-erased: the registry and records keep these ---
struct FieldInfo {
    std::string name;
    std::string type;
    // State a component shows to checks and dumps (a player's position) but scene data cannot set.
    bool readOnly = false;
    // One line for `arbook types` and the docs: what the field is for.
    std::string description;
    // Makes `type` again once every type is registered (a Ref names the type it refers to).
    std::function<std::string()> typeName;
    // For a component field: the component as the object that declares the field.
    std::function<void*(Component&)> self;
    std::function<bool(void* obj, const Json&, ReadContext&)> load;
    // The same from the scene loader's tree (may be empty: then `load` takes the value as Json).
    std::function<bool(void* obj, JsonTree::Value, ReadContext&)> loadTree;
    std::function<Json(const void* obj)> save;
    std::function<void(const void* from, void* to, const Remap&)> copy;
};

template <class Owner, class F>
FieldInfo makeField(std::string name, F Owner::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTraits<F>::typeName();
    f.typeName = [] { return FieldTraits<F>::typeName(); };
    f.load = [member](void* obj, const Json& j, ReadContext& ctx) {
        return FieldTraits<F>::load(j, static_cast<Owner*>(obj)->*member, ctx);
    };
    f.loadTree = [member](void* obj, JsonTree::Value v, ReadContext& ctx) {
        return TreeReader<F>::read(v, static_cast<Owner*>(obj)->*member, ctx);
    };
    f.save = [member](const void* obj) { return FieldTraits<F>::save(static_cast<const Owner*>(obj)->*member); };
    f.copy = [member](const void* from, void* to, const Remap& remap) {
        FieldTraits<F>::copy(static_cast<const Owner*>(from)->*member, static_cast<Owner*>(to)->*member, remap);
    };
    return f;
}

// Loads a JSON object into the fields of one object; unknown keys are errors. `what` names the
// object's type in messages.
bool loadFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, const std::string& what,
                ReadContext& ctx, const std::vector<std::string>& ignoredKeys = {});
const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name);

// --- records: plain structs that describe their fields next to their declaration ---
//   struct Coordinate {
//       int x = 0, y = 0;
//       static void describe(RecordBuilder<Coordinate>& r) { r.name("Coordinate").field("x", &Coordinate::x)...; }
//   };
template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(std::string& name, std::vector<FieldInfo>& fields) : name_(name), fields_(fields) {}
    RecordBuilder& name(std::string n) {
        name_ = std::move(n);
        return *this;
    }
    template <class F>
    RecordBuilder& field(std::string n, F T::*member) {
        fields_.push_back(makeField<T>(std::move(n), member));
        return *this;
    }

private:
    std::string& name_;
    std::vector<FieldInfo>& fields_;
};

template <class T>
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    static const RecordInfo& get() {
        static const RecordInfo info = [] {
            RecordInfo r;
            RecordBuilder<T> b(r.name, r.fields);
            T::describe(b);
            return r;
        }();
        return info;
    }
};

template <class T>
struct FieldTraits<T, std::void_t<decltype(&T::describe)>> {
    static std::string typeName() { return RecordInfo<T>::get().name; }
    static bool load(const Json& j, T& out, ReadContext& ctx) {
        return loadFields(RecordInfo<T>::get().fields, &out, j, typeName(), ctx);
    }
    static Json save(const T& v) {
        Json o = Json::object();
        for (const auto& f : RecordInfo<T>::get().fields) o[f.name] = f.save(&v);
        return o;
    }
    static void copy(const T& f, T& t, const Remap& remap) {
        for (const auto& field : RecordInfo<T>::get().fields) field.copy(&f, &t, remap);
    }
};

#define ARBOOK_ENUM(E, ...)                                                  \
    template <>                                                              \
    struct arbook::EnumNames<E> {                                            \
        static std::string typeName() {                                      \
            const std::string full = #E;                                     \
            return full.substr(full.rfind(':') == std::string::npos ? 0 : full.rfind(':') + 1); \
        }                                                                    \
        static const std::vector<std::string>& names() {                     \
            static const std::vector<std::string> list = __VA_ARGS__;        \
            return list;                                                     \
        }                                                                    \
    }

}  // namespace arbook
