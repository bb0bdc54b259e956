/*
 * Delivers one clip event to the components of a node by looking up the operation of that name in
 * each component's registered type. It first collects references to the components, then resolves,
 * converts and invokes for one at a time, so a failure on one receiver does not keep the others
 * from being called.
 */
#include "platform/anim/AnimationEventSender.h"

#include <cstdio>
#include <vector>

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Registry.h"

namespace arbook {

namespace {
// Any type name other than these three gets an empty string.
Value zeroOf(const std::string& type) {
    if (type == "int") return 0;
    if (type == "float") return 0.0f;
    if (type == "bool") return false;
    return std::string();
}

std::string describe(const ClipEvent& e, const std::string& clipName, const Node& node) {
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", e.time);
    return "animation event \"" + e.function + "\" of clip \"" + clipName + "\" at " + when + " s on \"" +
           node.path() + "\"";
}
}  // namespace

int sendAnimationEvent(Node& node, const ClipEvent& event, const std::string& clipName, Log& log,
                       std::set<std::string>& warned, const std::string& onceKey) {
    // The node's list may change under the calls (a receiver adds a component, destroys the node).
    std::vector<Ref<Component>> receivers;
    for (const auto& c : node.components()) receivers.emplace_back(c.get());
    int received = 0;
    bool found = false;
    for (const auto& ref : receivers) {
        Component* c = ref.get();
        if (!c) continue;
        const TypeInfo* type = Registry::instance().typeOf(*c);
        const OperationInfo* op = type ? type->operation(event.function) : nullptr;
        if (!op) continue;
        // Set before the argument checks, so a component that has the operation but cannot take
        // the argument logs its own error, not the "no component" one below.
        found = true;
        std::vector<Value> args;
        if (op->args.size() == 1) {
            // This zero value is what the operation receives when the event carries no argument;
            // otherwise convertValue has to succeed first.
            Value v = zeroOf(op->args[0]);
            if (!std::holds_alternative<std::monostate>(event.arg) &&
                !convertValue(event.arg, op->args[0], v)) {
                log.error(describe(event, clipName, node) + ": " + type->name + "." + event.function +
                          " takes " + op->args[0] + ", the event passes " +
                          std::string(valueTypeName(event.arg)));
                continue;
            }
            args.push_back(std::move(v));
        } else if (op->args.size() > 1) {
            log.error(describe(event, clipName, node) + ": " + type->name + "." + event.function + " takes " +
                      std::to_string(op->args.size()) + " arguments; an animation event passes at most one");
            continue;
        }
        ++received;
        op->invoke(*c, args);
    }
    // The key is inserted only when nothing was found, and insert reports false for a key already
    // present, which silences repeats.
    if (!found && warned.insert(onceKey).second) {
        log.error(describe(event, clipName, node) + ": no component there has an operation of that name");
    }
    return received;
}

}  // namespace arbook
