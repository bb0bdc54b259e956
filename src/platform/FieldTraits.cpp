/*
 * Reads field values from JSON or from the loader's flat tree, checks them and writes them back.
 * The TreeReader functions take the usual form directly and hand the rest to FieldTraits<T>::load,
 * which makes the error messages, so a change to what one accepts must be matched in the other.
 * Values are mostly parsed into locals and assigned at the end, so a refused value leaves the
 * field as it was. References are the exception in timing: they are queued with ReadContext::later
 * and filled in once the nodes exist, so the field must stay at its address until then.
 */
#include "platform/FieldTraits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace arbook {

std::string jsonKindName(const Json& j) { return jsonKindName(j.type()); }

// The result follows "found" in error messages, hence the articles. Both integer kinds read as "an
// int", since the sign split is only a storage matter.
std::string jsonKindName(Json::value_t type) {
    switch (type) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an int";
        case Json::value_t::number_float: return "a float";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

bool FieldTraits<bool>::load(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.error("expected a bool, found " + jsonKindName(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FieldTraits<int>::load(const Json& j, int& out, ReadContext& ctx) {
    // A number written with a fraction is refused even when it is whole: 2.0 is stored as a float.
    // The message then adds the number itself.
    if (!j.is_number_integer()) {
        ctx.error("expected an int, found " + jsonKindName(j) + (j.is_number() ? " " + j.dump() : ""));
        return false;
    }
    // Unsigned values are capped before the cast. Without that, 18446744073709551615 would turn
    // into -1 and pass the range check below; capped at LLONG_MAX it is reported as out of range.
    const auto wide = j.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                   j.get<unsigned long long>(), static_cast<unsigned long long>(LLONG_MAX)))
                                             : j.get<long long>();
    if (wide < INT_MIN || wide > INT_MAX) {
        ctx.error("int out of range: " + j.dump());
        return false;
    }
    out = static_cast<int>(wide);
    return true;
}

bool TreeReader<int>::read(JsonTree::Value v, int& out, ReadContext& ctx) {
    // An absent value counts as null, so it ends in the ordinary "expected an int" error.
    const auto kind = v.valid() ? v.kind() : JsonTree::Kind::Null;
    if (kind == JsonTree::Kind::Integer || kind == JsonTree::Kind::Unsigned) {
        // In range as a long long and as an int: what FieldTraits<int> takes without a word.
        const long long wide = v.asInteger();
        // A negative result from an unsigned value means it did not fit a long long, so it goes
        // the slow way and gets the range error.
        if (wide >= INT_MIN && wide <= INT_MAX && (kind == JsonTree::Kind::Integer || wide >= 0)) {
            out = static_cast<int>(wide);
            return true;
        }
    }
    return FieldTraits<int>::load(v.toJson(), out, ctx);
}

bool FieldTraits<float>::load(const Json& j, float& out, ReadContext& ctx) {
    // Integers are accepted as well, so scene data may write 1 for 1.0.
    if (!j.is_number()) {
        ctx.error("expected a float, found " + jsonKindName(j));
        return false;
    }
    out = j.get<float>();
    return true;
}

Json FieldTraits<float>::save(float v) {
    // JSON has no number for these, so they are written as text.
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
    // The shortest decimal that reads back as this float, so 0.1f saves as 0.1.
    char buf[32];
    // to_chars adds no terminator, which strtod needs. The shortest form of a float is far below
    // 32 characters, so there is room for it.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

bool FieldTraits<double>::load(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.error("expected a number, found " + jsonKindName(j));
        return false;
    }
    out = j.get<double>();
    return true;
}

bool FieldTraits<std::string>::load(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expected a string, found " + jsonKindName(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

namespace {
// Accepts a list of minN to maxN numbers, or an object keyed by the letters of `names`. Elements
// that are not given keep what the caller put in `out`, so callers fill it with the current values
// or defaults. A failure may leave `out` partly written, which is why they pass a local array.
bool loadFloats(const Json& j, float* out, std::size_t minN, std::size_t maxN, const char* names,
                const std::string& what, ReadContext& ctx) {
    if (j.is_array() && j.size() >= minN && j.size() <= maxN) {
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                ctx.error("expected " + what + ", element " + std::to_string(i) + " is " + jsonKindName(j[i]));
                return false;
            }
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The letter's position is the element's index: "z" in "xyz" gives 2. The length check
            // is needed because find also matches the empty key and runs such as "xy".
            const auto pos = std::string_view(names).find(it.key());
            if (it.key().size() != 1 || pos == std::string_view::npos || pos >= maxN || !it.value().is_number()) {
                ctx.error("expected " + what + ", found key \"" + it.key() + "\"");
                return false;
            }
            out[pos] = it.value().get<float>();
        }
        return true;
    }
    ctx.error("expected " + what + ", found " + jsonKindName(j));
    return false;
}
}  // namespace

bool FieldTraits<Vec2>::load(const Json& j, Vec2& out, ReadContext& ctx) {
    // Starting from the current value lets an object set one part: {"y": 3} keeps x.
    float v[2] = {out.x, out.y};
    if (!loadFloats(j, v, 2, 2, "xy", "a Vec2 [x, y]", ctx)) return false;
    out = {v[0], v[1]};
    return true;
}

namespace {
// A list of `minN` to `maxN` numbers, read into out[0..]; false (out untouched) for any other form.
bool readFloats(JsonTree::Value v, float* out, std::size_t minN, std::size_t maxN) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) return false;
    // Holds the largest form read here, a colour of four; a greater maxN needs a larger array.
    float read[4];
    std::size_t n = 0;
    for (JsonTree::Value e : v) {
        if (!e.is_number()) return false;
        read[n++] = e.asFloat();
    }
    // Copied only after every element proved to be a number, so the defaults in `out` survive a
    // refusal.
    std::copy(read, read + n, out);
    return true;
}
}  // namespace

bool TreeReader<Vec2>::read(JsonTree::Value v, Vec2& out, ReadContext& ctx) {
    float f[2];
    if (!readFloats(v, f, 2, 2)) return FieldTraits<Vec2>::load(v.toJson(), out, ctx);
    out = {f[0], f[1]};
    return true;
}

bool TreeReader<Vec3>::read(JsonTree::Value v, Vec3& out, ReadContext& ctx) {
    float f[3];
    if (!readFloats(v, f, 3, 3)) return FieldTraits<Vec3>::load(v.toJson(), out, ctx);
    out = {f[0], f[1], f[2]};
    return true;
}

bool TreeReader<Color>::read(JsonTree::Value v, Color& out, ReadContext& ctx) {
    // Alpha starts at 1 and not at the current value, so [1, 0, 0] is opaque whatever the field
    // held before.
    float f[4] = {out.r, out.g, out.b, 1.0f};
    if (!readFloats(v, f, 3, 4)) return FieldTraits<Color>::load(v.toJson(), out, ctx);
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

Json FieldTraits<Vec2>::save(const Vec2& v) {
    return Json::array({FieldTraits<float>::save(v.x), FieldTraits<float>::save(v.y)});
}

bool FieldTraits<Vec3>::load(const Json& j, Vec3& out, ReadContext& ctx) {
    float v[3] = {out.x, out.y, out.z};
    if (!loadFloats(j, v, 3, 3, "xyz", "a Vec3 [x, y, z]", ctx)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

Json FieldTraits<Vec3>::save(const Vec3& v) {
    return Json::array({FieldTraits<float>::save(v.x), FieldTraits<float>::save(v.y), FieldTraits<float>::save(v.z)});
}

bool FieldTraits<Color>::load(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        // "#RRGGBB" or "#RRGGBBAA"
        const std::string s = j.get<std::string>();
        unsigned value = 0;
        // The length is checked first, so at most eight digits are parsed and fit 32 bits.
        // from_chars stops at the first character that is not a hex digit, so ending short of the
        // end means a bad one.
        const bool hex = s.size() >= 7 && s[0] == '#' && (s.size() == 7 || s.size() == 9) &&
                         std::from_chars(s.data() + 1, s.data() + s.size(), value, 16).ptr == s.data() + s.size();
        if (!hex) {
            ctx.error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found \"" + s + "\"");
            return false;
        }
        // Six digits get full alpha, so both forms unpack alike: "#FF8000" becomes 0xFF8000FF,
        // which gives red 1, green 128/255, blue 0 and alpha 1.
        if (s.size() == 7) value = (value << 8) | 0xFFu;
        out = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
               (value & 0xFF) / 255.0f};
        return true;
    }
    // As in the tree reader, alpha defaults to 1; an object form that leaves out r, g or b keeps
    // the field's current value for it.
    float v[4] = {out.r, out.g, out.b, 1.0f};
    if (!loadFloats(j, v, 3, 4, "rgba", "a colour [r, g, b] or [r, g, b, a]", ctx)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

Json FieldTraits<Color>::save(const Color& c) {
    return Json::array({FieldTraits<float>::save(c.r), FieldTraits<float>::save(c.g), FieldTraits<float>::save(c.b),
                        FieldTraits<float>::save(c.a)});
}

namespace {
// A non-empty asset path, which must name a file of the book.
bool loadAssetPath(std::string p, AssetPath& out, ReadContext& ctx) {
    // A model's own animation ("models/figure.gltf#Wave") is checked by its file.
    if (!ctx.assetExists(splitModelAnimation(p).file)) {
        ctx.error("asset \"" + p + "\" does not exist in the book");
        return false;
    }
    out.path = std::move(p);
    return true;
}
}  // namespace

bool FieldTraits<AssetPath>::load(const Json& j, AssetPath& out, ReadContext& ctx) {
    // Null and the empty string both mean "no asset" and clear the field without a lookup.
    if (j.is_null()) {
        out.path.clear();
        return true;
    }
    if (!j.is_string()) {
        ctx.error("expected an asset path, found " + jsonKindName(j));
        return false;
    }
    const std::string& p = j.get_ref<const std::string&>();
    if (p.empty()) {
        out.path.clear();
        return true;
    }
    return loadAssetPath(p, out, ctx);
}

bool TreeReader<AssetPath>::read(JsonTree::Value v, AssetPath& out, ReadContext& ctx) {
    if (!v.is_string() || v.string().empty()) return FieldTraits<AssetPath>::load(v.toJson(), out, ctx);
    return loadAssetPath(std::string(v.string()), out, ctx);
}

ModelAnimationRef splitModelAnimation(const std::string& path) {
    const std::size_t hash = path.rfind('#');
    // With no '#', or nothing after the last one, the whole path is the file.
    if (hash == std::string::npos || hash + 1 == path.size()) return {path, {}};
    std::string ext;
    const std::size_t dot = path.rfind('.', hash);
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos) ext = path.substr(dot, hash - dot);
    // Lowercased for the comparison only; the returned file keeps its spelling, so
    // "models/Figure.GLTF#Wave" gives "models/Figure.GLTF" and "Wave". The unsigned char matters
    // because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // For other files '#' is an ordinary character: "photo#1.png" stays whole.
    if (ext != ".gltf" && ext != ".glb") return {path, {}};
    return {path.substr(0, hash), path.substr(hash + 1)};
}

Json nodeRefJson(const Node* node) {
    if (!node) return nullptr;
    return (node->attached() ? "@" : "#") + node->path();
}

bool FieldTraits<Ref<Node>>::load(const Json& j, Ref<Node>& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        ctx.error("expected a node reference \"@path\", found " + jsonKindName(j));
        return false;
    }
    // True here means only that the form is right; a path that names no node is reported later,
    // when the queued work runs.
    deferNodeRef(j.get<std::string>(), out, ctx);
    return true;
}

void deferNodeRef(std::string ref, Ref<Node>& out, ReadContext& ctx) {
    // `out` and `ctx` are held by reference and must outlive the queued work; the text and
    // location are owned. When the node is not found, `out` keeps its old value.
    ctx.later([&out, ref = std::move(ref), where = ctx.location, &ctx] {
        const std::string saved = ctx.location;
        ctx.location = where;
        if (Node* n = ctx.resolveNode(ref)) out = Ref<Node>(n);
        ctx.location = saved;
    });
}

bool TreeReader<Ref<Node>>::read(JsonTree::Value v, Ref<Node>& out, ReadContext& ctx) {
    if (!v.is_string()) return FieldTraits<Ref<Node>>::load(v.toJson(), out, ctx);
    deferNodeRef(std::string(v.string()), out, ctx);
    return true;
}

void FieldTraits<Ref<Node>>::copy(const Ref<Node>& f, Ref<Node>& t, const Remap& remap) {
    auto it = f ? remap.find(f.get()) : remap.end();
    // A reference to a node outside the copied subtree, or an empty one, is taken over as it is.
    t = it != remap.end() ? Ref<Node>(static_cast<Node*>(it->second)) : f;
}

// The result points into `fields` and is valid only while that vector is unchanged.
const FieldInfo* findField(const std::vector<FieldInfo>& fields, std::string_view name) {
    for (const auto& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

bool loadFields(const std::vector<FieldInfo>& fields, void* obj, const Json& j, const std::string& what,
                ReadContext& ctx, const std::vector<std::string>& ignoredKeys) {
    if (!j.is_object()) {
        ctx.error("expected an object of " + what + ", found " + jsonKindName(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(ignoredKeys.begin(), ignoredKeys.end(), it.key()) != ignoredKeys.end()) continue;
        LocationScope at(ctx, "." + it.key());
        const FieldInfo* f = findField(fields, it.key());
        if (!f) {
            ctx.error("unknown field \"" + it.key() + "\" of " + what);
            ok = false;
            continue;
        }
        // The load stands before `&& ok` so that it still runs after an earlier failure, and one
        // pass reports the errors of all fields.
        ok = f->load(obj, it.value(), ctx) && ok;
    }
    return ok;
}

}  // namespace arbook
