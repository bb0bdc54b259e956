/*
 * Turns the JSON text of a scene into detached nodes and components, going on past faults inside
 * the tree so that one load can report many. stageFile reads a file and passes its text to
 * stageText, which fills a JsonTree and has Builder walk it. Builder makes nodes and sets fields
 * through the Registry's type descriptions, while LoadContext carries the current location, the
 * messages and the work put off. That work runs once both node lists are complete, before the
 * checks and warnings look at the components. setFieldFromText and fieldText use the same field
 * descriptions on a single component.
 */
#include "platform/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/JsonError.h"
#include "platform/JsonTree.h"
#include "platform/NodeNameIndex.h"
#include "platform/Registry.h"
#include "platform/Suggest.h"

namespace arbook {

namespace {

// Builder::node calls itself for each level of children, so this also bounds the recursion. A
// level costs two brackets, the node's object and its "children" list, which leaves room for about
// 127 levels of nodes.
constexpr int kMaxNesting = 256;

// Nesting depth of brackets outside strings: deep nesting is refused before parsing.
int nestingDepth(const std::string& text) {
    // `worst` keeps the highest depth reached: [[1], {"a": "]"}] gives 2, because the bracket
    // inside the string is skipped.
    int depth = 0, worst = 0;
    bool inString = false, escaped = false;
    for (char ch : text) {
        if (inString) {
            // An escape covers exactly one character, so a string ending in an escaped backslash
            // still closes at its quote.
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

// Finds a node of the scene being built, or of the running app when `staged` is null.
class Resolver {
public:
    Resolver(std::vector<std::unique_ptr<Node>>* roots, std::vector<std::unique_ptr<Node>>* templates, App* app)
        : roots_(roots), templates_(templates), app_(app) {}

    // Returns null with `why` filled when nothing matches; on success `why` is left alone.
    // "@Canvas/Panel/Title" splits into first = "Canvas" and rest = "Panel/Title". With an empty
    // rest, as in "@Canvas", the root itself is the answer.
    Node* find(const std::string& ref, std::string& why) const {
        if (ref.size() < 2 || (ref[0] != '@' && ref[0] != '#')) {
            why = "a reference is \"@path\" (scene) or \"#Template/path\" (template), found \"" + ref + "\"";
            return nullptr;
        }
        const std::string_view path = std::string_view(ref).substr(1);
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        auto below = [&](Node* r) { return rest.empty() ? r : descendant(*r, rest); };
        // Roots may share a name, so a root that matches but lacks the rest of the path does not
        // end the search; the next one of that name is tried.
        auto search = [&](const std::vector<std::unique_ptr<Node>>& list, NodeNameIndex* index) -> Node* {
            if (index && list.size() >= kIndexed) {
                if (index->size() != list.size()) index->build(list.size(), [&](std::size_t i) { return list[i].get(); });
                return index->first(first, below);
            }
            for (const auto& r : list) {
                if (r->name() != first) continue;
                if (Node* n = below(r.get())) return n;
            }
            return nullptr;
        };
        Node* n = nullptr;
        if (ref[0] == '#') {
            // Staged templates win over the app's. The app's list is passed without an index and
            // so is scanned from the start each time, since the cached index belongs to the staged
            // list.
            if (templates_) n = search(*templates_, &templateIndex_);
            else if (app_) n = search(app_->templates(), nullptr);
        } else if (roots_) {
            n = search(*roots_, &rootIndex_);
        } else if (app_) {
            n = app_->findPath(path);
        }
        if (!n) why = "reference to a missing node \"" + ref + "\"" + suggestion(ref[0], path);
        return n;
    }

    // "; did you mean ..." for the first part of `path` that names no node: the closest name among
    // the nodes that are there at that level.
    std::string suggestion(char kind, std::string_view path) const {
        // Walks the path level by level until a part has no match, then swaps in the closest name
        // and keeps the rest as written. If Canvas has a child Panel, "@Canvas/Pnel/Title" stops
        // with done = "Canvas/" and can suggest "@Canvas/Panel/Title". The part after the
        // corrected name is not checked. Returns an empty string when no name is close enough.
        std::vector<std::string> names;
        std::vector<Node*> level;
        const std::vector<std::unique_ptr<Node>>* list =
            kind == '#' ? (templates_ ? templates_ : app_ ? &app_->templates() : nullptr) : roots_;
        if (list) {
            for (const auto& r : *list) level.push_back(r.get());
        } else if (app_ && kind == '@') {
            for (Node* r : app_->roots()) level.push_back(r);
        }
        std::string done;
        std::string_view rest = path;
        bool atRoots = true;
        while (true) {
            const std::size_t slash = rest.find('/');
            const std::string part(rest.substr(0, slash));
            // A path may go on below any root of that name (the search tries each), but below a
            // root only the first child of a name.
            std::vector<Node*> next;
            names.clear();
            for (Node* n : level) {
                names.push_back(n->name());
                if (n->name() == part && (atRoots || next.empty())) next.push_back(n);
            }
            // The loop ends here at the latest on the last part, which has no slash; each earlier
            // turn takes one part off `rest`.
            if (next.empty() || slash == std::string_view::npos) {
                const std::string best = closestName(part, names);
                if (best.empty()) return {};
                return "; did you mean \"" + std::string(1, kind) + done + best +
                       (slash == std::string_view::npos ? "" : std::string(rest.substr(slash))) + "\"?";
            }
            done += part + "/";
            rest = rest.substr(slash + 1);
            level.clear();
            for (Node* n : next) {
                for (Node* c : n->children()) level.push_back(c);
            }
            atRoots = false;
        }
    }

private:
    // Lists of at least this many nodes are searched through an index of their names. The staged
    // scene only grows while it is built and references are resolved after that, so an index is made
    // when first needed and again only if its list has grown.
    static constexpr std::size_t kIndexed = 16;

    // The node `path` ("a/b") names below `from`: at each level the first child of that name, as
    // Node::findChild goes.
    Node* descendant(Node& from, std::string_view path) const {
        // A missing level makes `n` null, which ends the loop and becomes the result. An empty
        // path returns `from` itself.
        Node* n = &from;
        while (!path.empty() && n) {
            const std::size_t slash = path.find('/');
            n = childNamed(*n, path.substr(0, slash));
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return n;
    }

    Node* childNamed(const Node& parent, std::string_view name) const {
        const std::size_t count = parent.childCount();
        if (count < kIndexed) {
            for (std::size_t i = 0; i < count; ++i) {
                if (parent.child(i)->name() == name) return parent.child(i);
            }
            return nullptr;
        }
        // The index is kept per parent and made again when the number of children differs from
        // what it was built with. Below kIndexed children a plain scan is used and no entry is
        // created.
        NodeNameIndex& index = childIndex_[&parent];
        if (index.size() != count) index.build(count, [&](std::size_t i) { return parent.child(i); });
        return index.first(name, [](Node* child) { return child; });
    }

    std::vector<std::unique_ptr<Node>>* roots_;
    std::vector<std::unique_ptr<Node>>* templates_;
    App* app_;
    // The indexes are caches filled during lookups, hence mutable: find() and childNamed() are
    // const but may build them.
    mutable NodeNameIndex rootIndex_;
    mutable NodeNameIndex templateIndex_;
    mutable std::unordered_map<const Node*, NodeNameIndex> childIndex_;
};

// The context handed to field readers while a scene is staged or a single field is set. It
// prefixes messages with the file and the current `location`, as in main.json: node "A/B": tag:
// ..., and writes them into the caller's SceneProblems, which must outlive it.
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
    std::string where() const { return file_ + (location.empty() ? "" : ": " + location); }
    Node* resolveNode(const std::string& ref) override {
        std::string why;
        Node* n = resolver_.find(ref, why);
        if (!n) error(why);
        return n;
    }
    // Without a book, each path that stays inside the book counts as present and no use is
    // recorded. With one, a use is recorded only for a file that is there.
    bool assetExists(const std::string& path) override {
        if (!isContainedPath(path)) {
            error("asset path \"" + path + "\" must be relative and stay inside the book");
            return true;  // reported here already
        }
        const bool there = !book_ || book_->hasFile(path);
        if (there && book_) problems_.assets.push_back({where(), path});
        return there;
    }
    // Queued work waits until the whole scene is built, so a reference may name a node that comes
    // later in the file. In immediate mode it runs at once.
    void later(std::function<void()> work) override {
        if (immediate_) work();
        else deferred_.push_back(std::move(work));
    }
    void runDeferred() {
        // Set before the loop: work that calls later() again then runs directly instead of growing
        // deferred_ while it is being iterated, which could invalidate the iterators.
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

using TreeValue = JsonTree::Value;

// Puts `location` in place for the life of a scope and the one before back after it (moved, not
// copied, both ways).
class LocationSwap {
public:
    // saved_ takes the old text before the body assigns the new one. Swaps must be undone in
    // reverse order, which nested scopes guarantee.
    LocationSwap(ReadContext& ctx, std::string location) : ctx_(ctx), saved_(std::move(ctx.location)) {
        ctx.location = std::move(location);
    }
    ~LocationSwap() { ctx_.location = std::move(saved_); }
    LocationSwap(const LocationSwap&) = delete;
    LocationSwap& operator=(const LocationSwap&) = delete;

private:
    ReadContext& ctx_;
    std::string saved_;
};

// Reads each member of a component's object into the matching field and carries on after a
// failure, so that several bad fields are reported together. Returns false if one or more failed;
// fields already set stay set.
bool loadComponentFields(const TypeInfo& type, Component& c, TreeValue j, LoadContext& ctx) {
    bool ok = true;
    for (TreeValue member : j) {
        const std::string_view key = member.key();
        // Builder::component has already used "type" to choose the class, so it is not looked up
        // as a field.
        if (key == "type") continue;
        // "enabled" belongs to the component itself and is taken before the field lookup.
        if (key == "enabled") {
            if (!member.is_boolean()) {
                LocationScope at(ctx, ".enabled");
                ctx.error("expected a bool, found " + member.kindName());
                ok = false;
            } else {
                c.setEnabled(member.boolean());
            }
            continue;
        }
        LocationScope at(ctx, ".");
        ctx.location += key;
        const FieldInfo* f = type.field(key);
        if (!f) {
            std::vector<std::string> names{"enabled"};
            for (const auto& field : type.fields) names.push_back(field.name);
            ctx.error("unknown field \"" + std::string(key) + "\" of " + type.name + didYouMean(key, names));
            ok = false;
            continue;
        }
        void* self = f->self(c);
        // The load stands to the left of `&& ok` so that it still runs after an earlier field has
        // failed. A field with loadTree reads the tree value directly; the others get it converted
        // to Json first.
        ok = (f->loadTree ? f->loadTree(self, member, ctx) : f->load(self, member.toJson(), ctx)) && ok;
    }
    return ok;
}

// Creates nodes and components from the tree in file order. It does not stop on bad data: it
// reports through ctx, and stageText drops the scene afterwards if errors were added.
struct Builder {
    App& app;
    LoadContext& ctx;
    struct Built {
        Component* component;
        const TypeInfo* type;
        std::string location;  // node "A/B": Type
    };
    // Lists the components of both nodes and templates, including those with bad fields, for the
    // checks, warnings and inspection that follow. The pointers are good only while the staged
    // nodes own the components.
    std::vector<Built> built;

    // The order must match `keys` in node(), as a key's position there is used as its index into
    // `at`.
    enum Key { Name, Tag, Layer, Active, Position, Rotation, Scale, Components, Children, KeyCount };

    // Fills in a node that already has its name. The caller must have set ctx.location to this
    // node; `where` is its slash-separated path, from which the locations of components and
    // children are made.
    void node(TreeValue j, Node& n, const std::string& where) {
        static constexpr std::string_view keys[KeyCount] = {"name",     "tag",   "layer",      "active",  "position",
                                                            "rotation", "scale", "components", "children"};
        // One pass over the node's members (a key is given at most once in the tree).
        TreeValue at[KeyCount];
        for (TreeValue member : j) {
            const std::string_view key = member.key();
            const auto* found = std::find(std::begin(keys), std::end(keys), key);
            if (found == std::end(keys)) ctx.error("unknown key \"" + std::string(key) + "\" of a node");
            else at[found - std::begin(keys)] = member;
        }
        // As with the other settings below, an absent key leaves the node's own default, and a
        // value is applied only if it was read successfully.
        if (at[Tag].valid()) {
            LocationScope scope(ctx, ": tag");
            std::string tag;
            if (TreeReader<std::string>::read(at[Tag], tag, ctx)) n.setTag(std::move(tag));
        }
        if (at[Layer].valid()) {
            int layer = 0;
            LocationScope scope(ctx, ": layer");
            if (TreeReader<int>::read(at[Layer], layer, ctx)) {
                // Both ends are allowed: 0 and 31 pass, -1 and 32 are errors.
                if (layer < 0 || layer > 31) ctx.error("layer must be 0 to 31, found " + std::to_string(layer));
                else n.setLayer(layer);
            }
        }
        if (at[Active].valid()) {
            LocationScope scope(ctx, ": active");
            bool active = true;
            if (TreeReader<bool>::read(at[Active], active, ctx)) n.setActive(active);
        }
        // Shared by the three reads below, so it is reset before each one: to 0 for position and
        // rotation, to 1 for scale.
        Vec3 v;
        if (at[Position].valid()) {
            LocationScope scope(ctx, ": position");
            v = Vec3(0);
            if (TreeReader<Vec3>::read(at[Position], v, ctx)) n.setLocalPosition(v);
        }
        if (at[Rotation].valid()) {
            LocationScope scope(ctx, ": rotation");
            v = Vec3(0);
            if (TreeReader<Vec3>::read(at[Rotation], v, ctx)) n.setLocalEulerAngles(v);
        }
        if (at[Scale].valid()) {
            LocationScope scope(ctx, ": scale");
            v = Vec3(1);
            if (TreeReader<Vec3>::read(at[Scale], v, ctx)) n.setLocalScale(v);
        }
        if (at[Components].valid()) {
            const TreeValue cs = at[Components];
            if (!cs.is_array()) {
                ctx.error("\"components\" must be a list");
            } else {
                std::size_t i = 0;
                // The index counts bad entries too, so a message's components[i] matches the
                // position in the file.
                for (TreeValue c : cs) component(c, n, where, i++);
            }
        }
        if (at[Children].valid()) {
            const TreeValue ch = at[Children];
            if (!ch.is_array()) {
                ctx.error("\"children\" must be a list");
            } else {
                std::size_t i = 0;
                for (TreeValue cj : ch) {
                    std::string name;
                    // A child without a usable name is skipped with everything below it, while its
                    // siblings are still read.
                    if (!nameOf(cj, &where, i++, name)) continue;
                    // Made before `name` is moved into createNode.
                    std::string childWhere = where + "/" + name;
                    Node& child = app.createNode(std::move(name), &n);
                    // The whole location is replaced, not extended, because `childWhere` already
                    // holds the full path from the root.
                    LocationSwap scope(ctx, locationOf(childWhere));
                    node(cj, child, childWhere);
                }
            }
        }
    }

    // The first word of each location. stageText changes it to "template" while the templates are
    // built.
    std::string kind = "node";
    std::string locationOf(std::string_view where) const {
        std::string s;
        // The 3 covers the space and the two quotes: node "A/B" takes 4 + 3 + 3 = 10 characters.
        s.reserve(kind.size() + where.size() + 3);
        s += kind;
        s += " \"";
        s += where;
        s += '"';
        return s;
    }

    // The name of the node `j`, the `index`th child of the node at `parent` (null for a root).
    bool nameOf(TreeValue j, const std::string* parent, std::size_t index, std::string& name) {
        // An unnamed node is reported by its position, counted from 0: the third child of A
        // becomes node "A/[2]". It returns false so that callers can report and leave in one
        // statement.
        auto fail = [&](const std::string& what) {
            const std::string place = "[" + std::to_string(index) + "]";
            LocationSwap scope(ctx, locationOf(parent ? *parent + "/" + place : place));
            ctx.error(what);
            return false;
        };
        if (!j.is_object()) return fail("a node must be an object, found " + j.kindName());
        const TreeValue n = j.find("name");
        if (!n.is_string() || n.string().empty()) return fail("a node needs a \"name\" (a non-empty string)");
        // References are split at '/', so a name containing one could not be reached by a path.
        if (n.string().find('/') != std::string_view::npos) return fail("a node name may not contain '/'");
        name = n.string();
        return true;
    }

    // Makes one component, attaches it to `n` and then loads its fields. An entry whose type is
    // missing, unknown or abstract adds an error and no component.
    void component(TreeValue j, Node& n, const std::string& where, std::size_t index) {
        auto fail = [&](const std::string& what) {
            LocationSwap scope(ctx, locationOf(where) + ": components[" + std::to_string(index) + "]");
            ctx.error(what);
        };
        const TreeValue typeValue = j.find("type");
        if (!j.is_object() || !typeValue.is_string()) {
            fail("a component needs a \"type\" (a registered type name)");
            return;
        }
        const std::string_view typeName = typeValue.string();
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type || type->name == "Node") {
            std::vector<std::string> names;
            for (const TypeInfo* t : Registry::instance().all()) {
                // Only types that can be created are offered as suggestions.
                if (t->make) names.push_back(t->name);
            }
            fail("unknown type \"" + std::string(typeName) + "\"" + didYouMean(typeName, names) + " (see `arbook types`)");
        } else if (!type->make) {
            fail("type \"" + std::string(typeName) + "\" is abstract and cannot be placed on a node");
        } else {
            Component& c = n.addComponent(type->make());
            std::string location = locationOf(where);
            location += ": ";
            location += typeName;
            LocationSwap scope(ctx, std::move(location));
            loadComponentFields(*type, c, j, ctx);
            // Recorded even when a field failed to load. The location is copied here, before the
            // swap puts the node's location back.
            built.push_back({&c, type, ctx.location});
        }
    }

    // Builds the top-level nodes of one list into `out`, each detached from the app. `what` is the
    // list's key, used only in the message.
    void roots(TreeValue list, std::vector<std::unique_ptr<Node>>& out, const char* what) {
        if (!list.is_array()) {
            ctx.error(std::string("\"") + what + "\" must be a list of nodes");
            return;
        }
        out.reserve(list.size());
        std::size_t i = 0;
        for (TreeValue r : list) {
            std::string name;
            if (!nameOf(r, nullptr, i++, name)) continue;
            // Passed without a move, since `name` is still needed for the location and the path
            // below.
            auto root = app.createDetached(name);
            LocationSwap scope(ctx, locationOf(name));
            node(r, *root, name);
            // The root joins the list only after its whole subtree is built, so lookups through
            // the list cannot find it earlier.
            out.push_back(std::move(root));
        }
    }
};

// Warns about each required field that is still unset. It must run after the deferred work, since
// a reference filled in there would otherwise look empty.
void warnAboutRequired(const std::vector<Builder::Built>& built, LoadContext& ctx) {
    for (const auto& b : built) {
        for (const auto& name : b.type->required) {
            const FieldInfo* f = b.type->field(name);
            if (!f) continue;
            const Json v = f->save(f->self(*b.component));
            // Only null and an empty list count as unset; a field saved as 0, false or an empty
            // string does not.
            if (v.is_null() || (v.is_array() && v.empty())) {
                const std::string saved = ctx.location;
                ctx.location = b.location + "." + name;
                ctx.warning("is not set; " + b.type->name + " needs it" +
                            (f->description.empty() ? std::string() : " (" + f->description + ")") +
                            " and will skip that step");
                ctx.location = saved;
            }
        }
    }
}

// Whether `type` is `wanted` or derives from it.
bool isKindOf(const TypeInfo* type, const std::string& wanted) {
    // Climbs by base name through the Registry. The limit of 64 steps ends the walk if base names
    // form a loop, and a base that is not registered gives null and so false.
    for (int guard = 0; type && guard < 64; ++guard) {
        if (type->name == wanted) return true;
        type = type->baseName.empty() ? nullptr : Registry::instance().find(type->baseName);
    }
    return false;
}

// A component that works through another component of the scene (the AR scene's lock controller ...)
// is dead without one: warn once per missing kind, at the first component that needs it.
void warnAboutSceneNeeds(const std::vector<Builder::Built>& built, LoadContext& ctx) {
    std::vector<std::string> warned;
    for (const auto& b : built) {
        for (const auto& need : b.type->sceneNeeds) {
            if (std::find(warned.begin(), warned.end(), need.type) != warned.end()) continue;
            // Components in templates count as present too, because `built` holds both lists.
            const bool present = std::any_of(built.begin(), built.end(),
                                             [&](const Builder::Built& o) { return isKindOf(o.type, need.type); });
            if (present) continue;
            warned.push_back(need.type);
            const std::string saved = ctx.location;
            ctx.location = b.location;
            ctx.warning("needs a " + need.type + " in its scene (" + need.why + "); the scene has none");
            ctx.location = saved;
        }
    }
}

}  // namespace

std::optional<StagedScene> SceneLoader::stageText(App& app, const Book* book, const std::string& label,
                                                  const std::string& text, SceneProblems& problems) {
    // The caller may pass in problems that already hold errors, so success is judged by whether
    // this call added more.
    const std::size_t errorsBefore = problems.errors.size();
    // The flat reader takes every well-formed file; what it refuses goes to the full parser, which
    // says what is wrong (or, for the few well-formed files the reader leaves to it, reads them).
    JsonTree tree;
    Json parsed;
    if (!tree.read(text, kMaxNesting)) {
        // Checked before the full parser runs, because parseJsonText is not given a depth limit.
        if (nestingDepth(text) > kMaxNesting) {
            problems.errors.push_back(label + ": nesting deeper than " + std::to_string(kMaxNesting) + " levels");
            return std::nullopt;
        }
        if (!parseJsonText(text, label, parsed, problems.errors)) return std::nullopt;
        tree.build(parsed);
    }
    const TreeValue j = tree.root();
    if (!j.is_object()) {
        problems.errors.push_back(label + ": a scene file is a JSON object with \"nodes\"");
        return std::nullopt;
    }
    StagedScene staged;
    // The resolver keeps the addresses of the two lists while they are still empty and sees them
    // fill up. `staged` must therefore stay in place until the last lookup is done.
    LoadContext ctx(label, book, Resolver(&staged.roots, &staged.templates, &app), problems);
    Builder b{app, ctx, {}};
    for (TreeValue member : j) {
        if (member.key() != "nodes" && member.key() != "templates")
            ctx.error("unknown key \"" + std::string(member.key()) + "\" of a scene");
    }
    const TreeValue nodes = j.find("nodes");
    if (!nodes.valid()) ctx.error("a scene needs \"nodes\"");
    else b.roots(nodes, staged.roots, "nodes");
    if (const TreeValue templates = j.find("templates"); templates.valid()) {
        // Locations are stored as text when a component is built, so the templates keep this word
        // after `kind` is set back.
        b.kind = "template";
        b.roots(templates, staged.templates, "templates");
        b.kind = "node";
    }
    // Comes after both lists, so nodes and templates can refer to each other whatever their order
    // in the file.
    ctx.runDeferred();
    // A type's own checks see the component with its references filled in. Errors they add still
    // make the scene fail below.
    for (const auto& built : b.built) {
        if (built.type->checks.empty()) continue;
        const std::string saved = ctx.location;
        ctx.location = built.location;
        for (const auto& check : built.type->checks) check(*built.component, ctx);
        ctx.location = saved;
    }
    // Warnings are worth reading whether or not the scene also has errors.
    warnAboutRequired(b.built, ctx);
    warnAboutSceneNeeds(b.built, ctx);
    if (problems.inspect) {
        for (const auto& built : b.built) problems.inspect(*built.component, *built.type, label + ": " + built.location);
    }
    if (problems.errors.size() != errorsBefore) return std::nullopt;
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
    // An empty file name means the catalogue has no such scene. That is logged and nothing is
    // staged.
    if (file.empty()) {
        app.log().error("no scene \"" + std::string(name) + "\" in the book's catalogue");
        return std::nullopt;
    }
    SceneProblems problems;
    auto staged = SceneLoader::stageFile(app, book_, file, problems);
    // Logged whether or not staging succeeded, as warnings are also collected for a scene that has
    // errors.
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
    // With exceptions turned off, a parse failure gives a discarded value: [1, 2, 3] becomes a
    // list, while the bare word Hello is not JSON and is kept as a string.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) j = text;
    SceneProblems problems;
    // Null lists make the resolver search the running app, and the null book means asset files are
    // not checked for existence.
    LoadContext ctx("set", nullptr, Resolver(nullptr, nullptr, &app), problems);
    // Nothing calls runDeferred here, so put-off work has to run during load for its errors to be
    // seen in the next statement.
    ctx.setImmediate(true);
    bool ok = f->load(f->self(component), j, ctx) && problems.errors.empty();
    if (!ok && !j.is_string()) {
        // Text that reads as JSON (3, true) is also a string: try it as one for a string field.
        SceneProblems again;
        // The second try has its own problem list, so if it fails too, the message still comes
        // from the first. Text 3 for a string field fails as a number and is then loaded as "3".
        LoadContext asText("set", nullptr, Resolver(nullptr, nullptr, &app), again);
        asText.setImmediate(true);
        if (f->type == "string" && f->load(f->self(component), Json(text), asText) && again.errors.empty()) return true;
    }
    if (!ok) {
        error = problems.errors.empty() ? "value does not fit" : problems.errors.front();
        const std::string prefix = "set: ";
        // The "set" label stands where a file name would, so it is cut from the front of the
        // message.
        if (error.rfind(prefix, 0) == 0) error = error.substr(prefix.size());
    }
    return ok;
}

// Gives nullopt if the component's type is not registered or has no such field.
std::optional<std::string> fieldText(Component& component, const std::string& field) {
    if (field == "enabled") return component.enabled() ? "true" : "false";
    const TypeInfo* type = Registry::instance().typeOf(component);
    const FieldInfo* f = type ? type->field(field) : nullptr;
    if (!f) return std::nullopt;
    // Compact output on one line with non-ASCII characters kept as they are. Invalid UTF-8 is
    // replaced, where the default handler would throw.
    return f->save(f->self(component)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace arbook
