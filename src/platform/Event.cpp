/*
 * Turns the call lists of scene data into bound calls, runs them, writes them back and retargets
 * them in copied subtrees. Loading checks types, operations and arguments at once, but hands the
 * node and component to work queued with ReadContext::later, because the named node may not exist
 * yet. Until that work has run, invokeCalls passes over the entry. A refused entry stays in the
 * list unfinished and is passed over too, so one bad call does not stop the others.
 */
#include "platform/Event.h"

#include "platform/Registry.h"

namespace arbook {

void EventBinding::invokeCalls(const std::vector<Value>& eventValues) const {
    // By index: a call may change what is bound (a template copy, a scene change).
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const BoundCall& call = calls[i];
        if (!call.op || !call.node) continue;
        Object* target = call.component ? static_cast<Object*>(call.component.get()) : nullptr;
        if (!target) {
            // No component means either an operation of the node itself or a component that is
            // gone. The type tells the two apart, so only node operations fall back to the node.
            if (call.type != &Registry::instance().nodeType()) continue;
            target = call.node.get();
        }
        // Copied, since the operation may change `calls` and so free the arguments while it still
        // reads them.
        const std::vector<Value> args = call.passEventValues ? eventValues : call.args;
        // Also catches a call whose arguments failed to load: with one of two read, it is skipped
        // rather than invoked short.
        if (args.size() != call.op->args.size()) continue;
        call.op->invoke(*target, args);
    }
}

namespace {
std::string argList(const std::vector<std::string>& types) {
    std::string s = "(";
    for (std::size_t i = 0; i < types.size(); ++i) s += (i ? ", " : "") + types[i];
    return s + ")";
}

// Gives a plain JSON value its natural type; the caller then converts it to what the operation
// takes. Null, lists and objects are refused.
bool literal(JsonTree::Value j, Value& out) {
    switch (j.kind()) {
        case JsonTree::Kind::Bool: out = j.boolean(); break;
        case JsonTree::Kind::Integer:
        case JsonTree::Kind::Unsigned: {
            const auto v = j.asInteger();
            // JSON integers can be wider than int: 3000000000 is refused here instead of being
            // changed by the cast.
            if (v < INT32_MIN || v > INT32_MAX) return false;
            out = static_cast<int>(v);
            break;
        }
        case JsonTree::Kind::Float: out = j.asFloat(); break;
        case JsonTree::Kind::String: out = std::string(j.string()); break;
        default: return false;
    }
    return true;
}
}  // namespace

bool EventBinding::load(const Json& j, EventBinding& out, const std::vector<std::string>& eventTypes,
                        ReadContext& ctx) {
    // The tree lives only for this call, which is enough because the queued work keeps its own
    // strings and no tree values.
    JsonTree tree;
    tree.build(j);
    return load(tree.root(), out, eventTypes, ctx);
}

bool EventBinding::load(JsonTree::Value j, EventBinding& out, const std::vector<std::string>& eventTypes,
                        ReadContext& ctx) {
    out.calls.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) {
        ctx.error("expected a list of calls [{\"node\": ..., \"call\": \"Type.Operation\"}], found " + j.kindName());
        return false;
    }
    // Sized once: the queued work holds references to these elements, so the list must not grow or
    // shrink before it has run.
    out.calls.resize(j.size());
    bool ok = true;
    std::size_t i = 0;
    for (JsonTree::Value c : j) {
        const std::size_t index = i++;
        LocationScope at(ctx, "[" + std::to_string(index) + "]");
        const JsonTree::Value node = c.find("node");
        const JsonTree::Value call = c.find("call");
        if (!c.is_object() || !node.is_string() || !call.is_string()) {
            ctx.error("a call needs \"node\" (a path) and \"call\" (\"Type.Operation\")");
            ok = false;
            continue;
        }
        for (JsonTree::Value m : c) {
            if (m.key() != "node" && m.key() != "call" && m.key() != "args") {
                ctx.error("unknown key \"" + std::string(m.key()) + "\" in a call");
                ok = false;
            }
        }
        std::string callText(call.string());
        const auto dot = callText.find('.');
        // Both halves must be non-empty, so "Node." and ".SetActive" are refused.
        if (dot == std::string::npos || dot == 0 || dot + 1 == callText.size()) {
            ctx.error("call \"" + callText + "\" is not of the form Type.Operation");
            ok = false;
            continue;
        }
        // Both views point into callText, which is moved into the queued work further down;
        // neither may be used after that.
        const std::string_view typeName = std::string_view(callText).substr(0, dot);
        const std::string_view opName = std::string_view(callText).substr(dot + 1);
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) {
            ctx.error("unknown type \"" + std::string(typeName) + "\" in call \"" + callText + "\"");
            ok = false;
            continue;
        }
        const OperationInfo* op = type->operation(opName);
        if (!op) {
            ctx.error("type " + std::string(typeName) + " has no operation \"" + std::string(opName) + "\"");
            ok = false;
            continue;
        }
        BoundCall& bc = out.calls[index];
        bc.type = type;
        bc.op = op;
        if (const JsonTree::Value a = c.find("args"); a.valid()) {
            if (!a.is_array()) {
                ctx.error("\"args\" of " + callText + " must be a list");
                ok = false;
                continue;
            }
            if (a.size() != op->args.size()) {
                ctx.error(callText + " takes " + std::to_string(op->args.size()) + " argument(s) " +
                          argList(op->args) + ", given " + std::to_string(a.size()));
                ok = false;
                continue;
            }
            std::size_t k = 0;
            for (JsonTree::Value arg : a) {
                Value v, converted;
                if (!literal(arg, v) || !convertValue(v, op->args[k], converted)) {
                    ctx.error("argument " + std::to_string(k + 1) + " of " + callText + " must be " + op->args[k] +
                              ", found " + arg.dump());
                    ok = false;
                    // Leaves only the argument loop. The node is still looked up, so a wrong path
                    // is reported in the same load.
                    break;
                }
                bc.args.push_back(std::move(converted));
                ++k;
            }
        } else if (!op->args.empty()) {
            // The lists must match exactly, in number, order and type name. An operation without
            // arguments never gets here: it can be bound to any event and the event's values are
            // dropped.
            if (op->args != eventTypes) {
                ctx.error(callText + " takes " + argList(op->args) + " but this event passes " + argList(eventTypes) +
                          "; give \"args\"");
                ok = false;
                continue;
            }
            bc.passEventValues = true;
        }
        std::string ref(node.string());
        // A bare path counts from the scene's roots: "Canvas/Panel" becomes "@Canvas/Panel".
        if (!ref.empty() && ref[0] != '@' && ref[0] != '#') ref = "@" + ref;
        // The location is captured by value because the scope that added "[index]" has usually
        // ended when this runs. The old one is put back afterwards, since LocationScope trims by
        // length.
        ctx.later([&bc, ref = std::move(ref), where = ctx.location, callText = std::move(callText), type, &ctx] {
            const std::string saved = ctx.location;
            ctx.location = where;
            if (Node* n = ctx.resolveNode(ref)) {
                bc.node = Ref<Node>(n);
                if (type != &Registry::instance().nodeType()) {
                    Component* comp = type->findOn(*n);
                    if (comp) {
                        bc.component = Ref<Component>(comp);
                    } else {
                        ctx.error("node \"" + ref + "\" has no " + type->name + " component for " + callText);
                    }
                }
            }
            ctx.location = saved;
        });
    }
    return ok;
}

Json EventBinding::save(const EventBinding& b) {
    Json a = Json::array();
    for (const auto& c : b.calls) {
        Json o = Json::object();
        o["node"] = nodeRefJson(c.node.get());
        o["call"] = (c.type ? c.type->name : std::string("?")) + "." + (c.op ? c.op->name : std::string("?"));
        // A call that passes the event's values has no arguments of its own, so no "args" is
        // written and loading sets passEventValues again.
        if (!c.args.empty()) {
            Json args = Json::array();
            for (const auto& v : c.args) {
                // The numbers are the positions of the types inside Value, so this switch must
                // follow any change of their order.
                switch (v.index()) {
                    case 1: args.push_back(std::get<bool>(v)); break;
                    case 2: args.push_back(std::get<int>(v)); break;
                    case 3: args.push_back(FieldTraits<float>::save(std::get<float>(v))); break;
                    case 4: args.push_back(std::get<std::string>(v)); break;
                    default: args.push_back(nullptr);
                }
            }
            o["args"] = std::move(args);
        }
        a.push_back(std::move(o));
    }
    return a;
}

// Targets inside the copied subtree move to their copies; those outside it are not in `remap` and
// stay shared with the original.
void EventBinding::copy(const EventBinding& from, EventBinding& to, const Remap& remap) {
    to.calls = from.calls;
    for (auto& c : to.calls) {
        if (auto it = c.node ? remap.find(c.node.get()) : remap.end(); it != remap.end())
            c.node = Ref<Node>(static_cast<Node*>(it->second));
        if (auto it = c.component ? remap.find(c.component.get()) : remap.end(); it != remap.end())
            c.component = Ref<Component>(static_cast<Component*>(it->second));
    }
}

}  // namespace arbook
