#pragma once
// Event bindings: what a button click, a toggle or slider change or an animation event calls. Scene
// data gives a list of calls, each (node, "Type.Operation", literal arguments):
//
//   "onClick": [ { "node": "@Lesson", "call": "Lesson2_2_BMI.ProcessBMI" },
//                { "node": "@Canvas/Panel", "call": "Node.SetActive", "args": [false] } ]
//
// A call without "args" to an operation that takes the event's own values (a toggle's bool, a
// slider's float) receives them. Code may add listeners too; those are not part of scene data.

#include <functional>
#include <string>
#include <vector>

#include "platform/FieldTraits.h"
#include "platform/Value.h"

namespace arbook {

struct TypeInfo;
struct OperationInfo;

struct BoundCall {
    Ref<Node> node;
    Ref<Component> component;  // empty for operations of the node itself ("Node.SetActive")
    const TypeInfo* type = nullptr;
    const OperationInfo* op = nullptr;
    std::vector<Value> args;
    bool passEventValues = false;
};

class EventBinding {
public:
    std::vector<BoundCall> calls;
    // Runs every call in order; a call whose node or component is gone is skipped.
    void invokeCalls(const std::vector<Value>& eventValues) const;

    // Loads `j` as a list of calls; `eventTypes` are the argument types the event itself passes.
    static bool load(const Json& j, EventBinding& out, const std::vector<std::string>& eventTypes, ReadContext& ctx);
    static bool load(JsonTree::Value v, EventBinding& out, const std::vector<std::string>& eventTypes,
                     ReadContext& ctx);
    static Json save(const EventBinding& b);
    static void copy(const EventBinding& from, EventBinding& to, const Remap& remap);
};

template <class... A>
class Event : public EventBinding {
public:
    void addListener(std::function<void(A...)> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    // Scene calls first, then code listeners.
    void operator()(A... values) const {
        if constexpr (sizeof...(A) == 0) {
            invokeCalls({});
        } else {
            invokeCalls(std::vector<Value>{Value(values)...});
        }
        const auto listeners = listeners_;
        for (const auto& f : listeners) f(values...);
    }
    static const std::vector<std::string>& eventTypes() {
        static const std::vector<std::string> types{std::string(argTypeName<A>())...};
        return types;
    }

private:
    std::vector<std::function<void(A...)>> listeners_;
};

template <class... A>
struct FieldTraits<Event<A...>> {
    static std::string typeName() {
        std::string n = "Event(";
        bool first = true;
        for (const auto& t : Event<A...>::eventTypes()) {
            n += (first ? "" : ", ") + t;
            first = false;
        }
        return n + ")";
    }
    static bool load(const Json& j, Event<A...>& out, ReadContext& ctx) {
        return EventBinding::load(j, out, Event<A...>::eventTypes(), ctx);
    }
    static Json save(const Event<A...>& v) { return EventBinding::save(v); }
    static void copy(const Event<A...>& f, Event<A...>& t, const Remap& remap) { EventBinding::copy(f, t, remap); }
};

template <class... A>
struct TreeReader<Event<A...>> {
    static bool read(JsonTree::Value v, Event<A...>& out, ReadContext& ctx) {
        return EventBinding::load(v, out, Event<A...>::eventTypes(), ctx);
    }
};

}  // namespace arbook
