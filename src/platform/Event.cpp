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
            if (call.type != &Registry::instance().nodeType()) continue;
            target = call.node.get();
        }
        const std::vector<Value> args = call.passEventValues ? eventValues : call.args;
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

bool literal(const Json& j, Value& out) {
    if (j.is_boolean()) out = j.get<bool>();
    else if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
    } else if (j.is_number()) out = j.get<float>();
    else if (j.is_string()) out = j.get<std::string>();
    else return false;
    return true;
}
}  // namespace

bool EventBinding::load(const Json& j, EventBinding& out, const std::vector<std::string>& eventTypes,
                        ReadContext& ctx) {
    out.calls.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) {
        ctx.error("expected a list of calls [{\"node\": ..., \"call\": \"Type.Operation\"}], found " + jsonKindName(j));
        return false;
    }
    out.calls.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        LocationScope at(ctx, "[" + std::to_string(i) + "]");
        const Json& c = j[i];
        if (!c.is_object() || !c.contains("node") || !c.contains("call") || !c["node"].is_string() ||
            !c["call"].is_string()) {
            ctx.error("a call needs \"node\" (a path) and \"call\" (\"Type.Operation\")");
            ok = false;
            continue;
        }
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() != "node" && it.key() != "call" && it.key() != "args") {
                ctx.error("unknown key \"" + it.key() + "\" in a call");
                ok = false;
            }
        }
        const std::string callText = c["call"].get<std::string>();
        const auto dot = callText.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == callText.size()) {
            ctx.error("call \"" + callText + "\" is not of the form Type.Operation");
            ok = false;
            continue;
        }
        const std::string typeName = callText.substr(0, dot);
        const std::string opName = callText.substr(dot + 1);
        const TypeInfo* type = Registry::instance().find(typeName);
        if (!type) {
            ctx.error("unknown type \"" + typeName + "\" in call \"" + callText + "\"");
            ok = false;
            continue;
        }
        const OperationInfo* op = type->operation(opName);
        if (!op) {
            ctx.error("type " + typeName + " has no operation \"" + opName + "\"");
            ok = false;
            continue;
        }
        BoundCall& bc = out.calls[i];
        bc.type = type;
        bc.op = op;
        if (c.contains("args")) {
            const Json& a = c["args"];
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
            for (std::size_t k = 0; k < a.size(); ++k) {
                Value v, converted;
                if (!literal(a[k], v) || !convertValue(v, op->args[k], converted)) {
                    ctx.error("argument " + std::to_string(k + 1) + " of " + callText + " must be " + op->args[k] +
                              ", found " + a[k].dump());
                    ok = false;
                    break;
                }
                bc.args.push_back(std::move(converted));
            }
        } else if (!op->args.empty()) {
            if (op->args != eventTypes) {
                ctx.error(callText + " takes " + argList(op->args) + " but this event passes " + argList(eventTypes) +
                          "; give \"args\"");
                ok = false;
                continue;
            }
            bc.passEventValues = true;
        }
        std::string ref = c["node"].get<std::string>();
        if (!ref.empty() && ref[0] != '@' && ref[0] != '#') ref = "@" + ref;
        const std::string where = ctx.location;
        ctx.later([&bc, ref, where, callText, type, &ctx] {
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
        if (!c.args.empty()) {
            Json args = Json::array();
            for (const auto& v : c.args) {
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
