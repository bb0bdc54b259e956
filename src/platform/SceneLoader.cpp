#include "platform/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "platform/Registry.h"

namespace arbook {

namespace {

constexpr int kMaxNesting = 256;

// Nesting depth of brackets outside strings: deep nesting is refused before parsing.
int nestingDepth(const std::string& text) {
    int depth = 0, worst = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') worst = std::max(worst, ++depth);
        else if (ch == ']' || ch == '}') --depth;
    }
    return worst;
}

void lineAndColumn(const std::string& text, std::size_t offset, std::size_t& line, std::size_t& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Finds a node of the scene being built, or of the running app when `staged` is null.
class Resolver {
public:
    Resolver(std::vector<std::unique_ptr<Node>>* roots, std::vector<std::unique_ptr<Node>>* templates, App* app)
        : roots_(roots), templates_(templates), app_(app) {}

    Node* find(const std::string& ref, std::string& why) const {
        if (ref.size() < 2 || (ref[0] != '@' && ref[0] != '#')) {
            why = "a reference is \"@path\" (scene) or \"#Template/path\" (template), found \"" + ref + "\"";
            return nullptr;
        }
        const std::string path = ref.substr(1);
        const std::size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        auto search = [&](const std::vector<std::unique_ptr<Node>>& list) -> Node* {
            for (const auto& r : list) {
                if (r->name() != first) continue;
                if (Node* n = rest.empty() ? r.get() : r->findChild(rest)) return n;
            }
            return nullptr;
        };
        Node* n = nullptr;
        if (ref[0] == '#') {
            if (templates_) n = search(*templates_);
            else if (app_) n = search(app_->templates());
        } else if (roots_) {
            n = search(*roots_);
        } else if (app_) {
            n = app_->findPath(path);
        }
        if (!n) why = "reference to a missing node \"" + ref + "\"";
        return n;
    }

private:
    std::vector<std::unique_ptr<Node>>* roots_;
    std::vector<std::unique_ptr<Node>>* templates_;
    App* app_;
};

class LoadContext : public ReadContext {
public:
    LoadContext(std::string file, const Book* book, Resolver resolver, SceneProblems& problems)
        : file_(std::move(file)), book_(book), resolver_(resolver), problems_(problems) {}

    void error(const std::string& what) override {
        problems_.errors.push_back(file_ + ": " + (location.empty() ? "" : location + ": ") + what);
    }
    void warning(const std::string& what) {
        problems_.warnings.push_back(file_ + ": " + (location.empty() ? "" : location + ": ") + what);
    }
    Node* resolveNode(const std::string& ref) override {
        std::string why;
        Node* n = resolver_.find(ref, why);
        if (!n) error(why);
        return n;
    }
    bool assetExists(const std::string& path) override {
        if (!isContainedPath(path)) {
            error("asset path \"" + path + "\" must be relative and stay inside the book");
            return true;  // reported here already
        }
        return !book_ || book_->hasFile(path);
    }
    void later(std::function<void()> work) override {
        if (immediate_) work();
        else deferred_.push_back(std::move(work));
    }
    void runDeferred() {
        immediate_ = true;
        for (auto& w : deferred_) w();
        deferred_.clear();
    }
    void setImmediate(bool v) { immediate_ = v; }

private:
    std::string file_;
    const Book* book_;
    Resolver resolver_;
    SceneProblems& problems_;
    std::vector<std::function<void()>> deferred_;
    bool immediate_ = false;
};

bool loadComponentFields(const TypeInfo& type, Component& c, const Json& j, LoadContext& ctx) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        if (it.key() == "enabled") {
            if (!it.value().is_boolean()) {
                LocationScope at(ctx, ".enabled");
                ctx.error("expected a bool, found " + jsonKindName(it.value()));
                ok = false;
            } else {
                c.setEnabled(it.value().get<bool>());
            }
            continue;
        }
        LocationScope at(ctx, "." + it.key());
        const FieldInfo* f = type.field(it.key());
        if (!f) {
            ctx.error("unknown field \"" + it.key() + "\" of " + type.name);
            ok = false;
            continue;
        }
        ok = f->load(f->self(c), it.value(), ctx) && ok;
    }
    return ok;
}

struct Builder {
    App& app;
    LoadContext& ctx;
    struct Built {
        Component* component;
        const TypeInfo* type;
        std::string location;  // node "A/B": Type
    };
    std::vector<Built> built;

    void node(const Json& j, Node& n, const std::string& where) {
        static const char* const keys[] = {"name",     "tag",   "layer",      "active",  "position",
                                           "rotation", "scale", "components", "children"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::find(std::begin(keys), std::end(keys), it.key()) == std::end(keys)) {
                ctx.error("unknown key \"" + it.key() + "\" of a node");
            }
        }
        if (j.contains("tag")) {
            std::string tag;
            LocationScope at(ctx, ": tag");
            if (FieldTraits<std::string>::load(j["tag"], tag, ctx)) n.setTag(tag);
        }
        if (j.contains("layer")) {
            int layer = 0;
            LocationScope at(ctx, ": layer");
            if (FieldTraits<int>::load(j["layer"], layer, ctx)) {
                if (layer < 0 || layer > 31) ctx.error("layer must be 0 to 31, found " + std::to_string(layer));
                else n.setLayer(layer);
            }
        }
        if (j.contains("active")) {
            bool active = true;
            LocationScope at(ctx, ": active");
            if (FieldTraits<bool>::load(j["active"], active, ctx)) n.setActive(active);
        }
        Vec3 v;
        if (j.contains("position")) {
            LocationScope at(ctx, ": position");
            v = Vec3(0);
            if (FieldTraits<Vec3>::load(j["position"], v, ctx)) n.setLocalPosition(v);
        }
        if (j.contains("rotation")) {
            LocationScope at(ctx, ": rotation");
            v = Vec3(0);
            if (FieldTraits<Vec3>::load(j["rotation"], v, ctx)) n.setLocalEulerAngles(v);
        }
        if (j.contains("scale")) {
            LocationScope at(ctx, ": scale");
            v = Vec3(1);
            if (FieldTraits<Vec3>::load(j["scale"], v, ctx)) n.setLocalScale(v);
        }
        if (j.contains("components")) {
            const Json& cs = j["components"];
            if (!cs.is_array()) {
                ctx.error("\"components\" must be a list");
            } else {
                for (std::size_t i = 0; i < cs.size(); ++i) component(cs[i], n, where, i);
            }
        }
        if (j.contains("children")) {
            const Json& ch = j["children"];
            if (!ch.is_array()) {
                ctx.error("\"children\" must be a list");
            } else {
                for (std::size_t i = 0; i < ch.size(); ++i) {
                    const Json& cj = ch[i];
                    std::string name;
                    if (!nameOf(cj, where + "/[" + std::to_string(i) + "]", name)) continue;
                    Node& child = app.createNode(name, &n);
                    const std::string childWhere = where + "/" + name;
                    const std::string saved = ctx.location;
                    ctx.location = locationOf(childWhere);
                    node(cj, child, childWhere);
                    ctx.location = saved;
                }
            }
        }
    }

    std::string kind = "node";
    std::string locationOf(const std::string& where) const { return kind + " \"" + where + "\""; }

    bool nameOf(const Json& j, const std::string& where, std::string& name) {
        const std::string saved = ctx.location;
        ctx.location = locationOf(where);
        bool ok = false;
        if (!j.is_object()) ctx.error("a node must be an object, found " + jsonKindName(j));
        else if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            ctx.error("a node needs a \"name\" (a non-empty string)");
        else if (j["name"].get<std::string>().find('/') != std::string::npos)
            ctx.error("a node name may not contain '/'");
        else {
            name = j["name"].get<std::string>();
            ok = true;
        }
        ctx.location = saved;
        return ok;
    }

    void component(const Json& j, Node& n, const std::string& where, std::size_t index) {
        const std::string saved = ctx.location;
        ctx.location = locationOf(where) + ": components[" + std::to_string(index) + "]";
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            ctx.error("a component needs a \"type\" (a registered type name)");
        } else {
            const std::string typeName = j["type"].get<std::string>();
            const TypeInfo* type = Registry::instance().find(typeName);
            if (!type || type->name == "Node") {
                ctx.error("unknown type \"" + typeName + "\" (see `arbook types`)");
            } else if (!type->make) {
                ctx.error("type \"" + typeName + "\" is abstract and cannot be placed on a node");
            } else {
                Component& c = n.addComponent(type->make());
                ctx.location = locationOf(where) + ": " + typeName;
                loadComponentFields(*type, c, j, ctx);
                built.push_back({&c, type, ctx.location});
            }
        }
        ctx.location = saved;
    }

    void roots(const Json& list, std::vector<std::unique_ptr<Node>>& out, const char* what) {
        if (!list.is_array()) {
            ctx.error(std::string("\"") + what + "\" must be a list of nodes");
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string name;
            if (!nameOf(list[i], "[" + std::to_string(i) + "]", name)) continue;
            auto root = app.createDetached(name);
            const std::string saved = ctx.location;
            ctx.location = locationOf(name);
            node(list[i], *root, name);
            ctx.location = saved;
            out.push_back(std::move(root));
        }
    }
};

void warnAboutRequired(const std::vector<Builder::Built>& built, LoadContext& ctx) {
    for (const auto& b : built) {
        for (const auto& name : b.type->required) {
            const FieldInfo* f = b.type->field(name);
            if (!f) continue;
            const Json v = f->save(f->self(*b.component));
            if (v.is_null() || (v.is_array() && v.empty())) {
                const std::string saved = ctx.location;
                ctx.location = b.location + "." + name;
                ctx.warning("is not set; " + b.type->name + " needs it and will skip that step");
                ctx.location = saved;
            }
        }
    }
}

}  // namespace

std::optional<StagedScene> SceneLoader::stageText(App& app, const Book* book, const std::string& label,
                                                  const std::string& text, SceneProblems& problems) {
    const std::size_t errorsBefore = problems.errors.size();
    if (nestingDepth(text) > kMaxNesting) {
        problems.errors.push_back(label + ": nesting deeper than " + std::to_string(kMaxNesting) + " levels");
        return std::nullopt;
    }
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::parse_error& e) {
        std::size_t line = 0, column = 0;
        lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // nlohmann's text starts with "[json.exception.parse_error.101] parse error at line 1, column 2: ".
        if (auto p = what.find(": "); p != std::string::npos) {
            if (auto q = what.find(": ", p + 2); q != std::string::npos) what = what.substr(q + 2);
        }
        problems.errors.push_back(label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                                  ": malformed JSON: " + what);
        return std::nullopt;
    } catch (const Json::exception& e) {
        // Not a syntax error but a value JSON cannot hold (a number out of range, ...).
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        problems.errors.push_back(label + ": malformed JSON: " + what);
        return std::nullopt;
    }
    if (!j.is_object()) {
        problems.errors.push_back(label + ": a scene file is a JSON object with \"nodes\"");
        return std::nullopt;
    }
    StagedScene staged;
    LoadContext ctx(label, book, Resolver(&staged.roots, &staged.templates, &app), problems);
    Builder b{app, ctx, {}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "nodes" && it.key() != "templates") ctx.error("unknown key \"" + it.key() + "\" of a scene");
    }
    if (!j.contains("nodes")) ctx.error("a scene needs \"nodes\"");
    else b.roots(j["nodes"], staged.roots, "nodes");
    if (j.contains("templates")) {
        b.kind = "template";
        b.roots(j["templates"], staged.templates, "templates");
        b.kind = "node";
    }
    ctx.runDeferred();
    for (const auto& built : b.built) {
        if (built.type->checks.empty()) continue;
        const std::string saved = ctx.location;
        ctx.location = built.location;
        for (const auto& check : built.type->checks) check(*built.component, ctx);
        ctx.location = saved;
    }
    if (problems.errors.size() != errorsBefore) return std::nullopt;
    warnAboutRequired(b.built, ctx);
    return staged;
}

std::optional<StagedScene> SceneLoader::stageFile(App& app, const Book& book, const std::string& file,
                                                  SceneProblems& problems) {
    const auto path = book.resolve(file);
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    if (!in) {
        problems.errors.push_back(file + ": the scene file cannot be read");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return stageText(app, &book, file, text.str(), problems);
}

std::optional<StagedScene> BookSceneSource::stage(App& app, std::string_view name) {
    const std::string file = book_.sceneFile(std::string(name));
    if (file.empty()) {
        app.log().error("no scene \"" + std::string(name) + "\" in the book's catalogue");
        return std::nullopt;
    }
    SceneProblems problems;
    auto staged = SceneLoader::stageFile(app, book_, file, problems);
    for (const auto& e : problems.errors) app.log().error(e);
    for (const auto& w : problems.warnings) app.log().warning(w);
    return staged;
}

bool setFieldFromText(App& app, Component& component, const std::string& field, const std::string& text,
                      std::string& error) {
    const TypeInfo* type = Registry::instance().typeOf(component);
    if (field == "enabled") {
        // Every component's switch, as scene data's "enabled" key sets it.
        if (text != "true" && text != "false") {
            error = "enabled is true or false";
            return false;
        }
        component.setEnabled(text == "true");
        return true;
    }
    const FieldInfo* f = type ? type->field(field) : nullptr;
    if (!f) {
        error = (type ? type->name : std::string("?")) + " has no field \"" + field + "\"";
        return false;
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) j = text;
    SceneProblems problems;
    LoadContext ctx("set", nullptr, Resolver(nullptr, nullptr, &app), problems);
    ctx.setImmediate(true);
    bool ok = f->load(f->self(component), j, ctx) && problems.errors.empty();
    if (!ok && !j.is_string()) {
        // Text that reads as JSON (3, true) is also a string: try it as one for a string field.
        SceneProblems again;
        LoadContext asText("set", nullptr, Resolver(nullptr, nullptr, &app), again);
        asText.setImmediate(true);
        if (f->type == "string" && f->load(f->self(component), Json(text), asText) && again.errors.empty()) return true;
    }
    if (!ok) {
        error = problems.errors.empty() ? "value does not fit" : problems.errors.front();
        const std::string prefix = "set: ";
        if (error.rfind(prefix, 0) == 0) error = error.substr(prefix.size());
    }
    return ok;
}

std::optional<std::string> fieldText(Component& component, const std::string& field) {
    if (field == "enabled") return component.enabled() ? "true" : "false";
    const TypeInfo* type = Registry::instance().typeOf(component);
    const FieldInfo* f = type ? type->field(field) : nullptr;
    if (!f) return std::nullopt;
    return f->save(f->self(component)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace arbook
