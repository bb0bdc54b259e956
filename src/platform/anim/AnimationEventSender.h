#pragma once
// Delivery of a clip's events, the way the usual engines send animation events: every component on
// the animated node whose registered type has an operation of the event's name receives the call,
// in the order of the node's components, enabled or not.

#include <set>
#include <string>

#include "platform/anim/AnimationClip.h"

namespace arbook {

class Log;
class Node;

// Calls the operation `event.function` on every component of `node` that has one. An operation
// without parameters is called as it is; one with a single parameter gets the event's argument
// (converted as bindings convert: an int passes for a float), or the parameter type's zero value
// when the event has none. Mismatched arguments and operations with more parameters are logged
// errors and skipped. An event that no component receives is logged once per `onceKey` in
// `warned`. Returns how many components received the call.
int sendAnimationEvent(Node& node, const ClipEvent& event, const std::string& clipName, Log& log,
                       std::set<std::string>& warned, const std::string& onceKey);

}  // namespace arbook
