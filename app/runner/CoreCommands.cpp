// The scenario commands of the runtime itself: set-up, time, calls, fields and expectations on nodes.

#include <cmath>
#include <sstream>

#include "platform/Registry.h"
#include "platform/SceneLoader.h"
#include "runner/ScenarioRunner.h"

namespace arbook {

namespace {

// Splits at the first dot and insists on text on both sides: "Text.fontSize" gives "Text" and
// "fontSize", while "Text", ".x" and "Text." throw. Any further dot stays in the second part.
std::pair<std::string, std::string> splitTypeMember(const std::string& text) {
    const auto dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        throw ScenarioError("expected Type.name, found \"" + text + "\"");
    return {text.substr(0, dot), text.substr(dot + 1)};
}

// The tolerance grows with b, the wanted value, but does not shrink below 1e-4: wanting 1000
// allows a difference of 0.1, and wanting 0 allows 0.0001. Swapping the arguments would scale it
// by the value found instead.
bool near(double a, double b) { return std::abs(a - b) <= 1e-4 * std::max(1.0, std::abs(b)); }

// Compares a field's JSON with the expected text, numbers within a small tolerance.
bool jsonMatches(const Json& want, const Json& got) {
    // Both sides are compared as doubles, so an expected 3 matches a stored 3.0.
    if (want.is_number() && got.is_number()) return near(got.get<double>(), want.get<double>());
    if (want.is_array() && got.is_array()) {
        // Arrays must agree in length as well as element by element; the tolerance for numbers
        // applies at every depth through the recursion.
        if (want.size() != got.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (!jsonMatches(want[i], got[i])) return false;
        }
        return true;
    }
    if (want.is_object() && got.is_object()) {
        // Walks the wanted keys only, so an expectation may name part of an object: {"x":1}
        // matches {"x":1,"y":2}, but not the other way round.
        for (auto it = want.begin(); it != want.end(); ++it) {
            if (!got.contains(it.key()) || !jsonMatches(it.value(), got[it.key()])) return false;
        }
        return true;
    }
    // Strings, booleans, null and values of different kinds need exact equality.
    return want == got;
}

// Parses without exceptions and falls back to a plain string, so a scenario can write words
// without JSON quotes: 3 becomes a number, true a boolean, and hello the string "hello".
Json expectedJson(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    return j.is_discarded() ? Json(text) : j;
}

std::string vecText(const Vec3& v) {
    std::ostringstream s;
    s << v.x << " " << v.y << " " << v.z;
    return s.str();
}

// Shared body of the position, rotation and scale expectations; `read` picks the local or the
// world value. As elsewhere here, a ScenarioError means the command can't be carried out as
// written, while a ScenarioFailure means the expectation did not hold and carries the value found.
void expectVector(ScenarioRunner& runner, const ScenarioRunner::Args& args, const char* what,
                  const std::function<Vec3(Node&, bool world)>& read, bool angles) {
    Node& n = runner.node(args[0]);
    const Vec3 want(static_cast<float>(numberArg(args[1], "X")), static_cast<float>(numberArg(args[2], "Y")),
                    static_cast<float>(numberArg(args[3], "Z")));
    bool world = false;
    double tolerance = 1e-3;
    // The optional words may come in either order, since each is recognised by its form. "~0.5"
    // sets the tolerance to 0.5.
    for (std::size_t i = 4; i < args.size(); ++i) {
        if (args[i] == "world") world = true;
        else if (!args[i].empty() && args[i][0] == '~') tolerance = numberArg(args[i].substr(1), "tolerance");
        else throw ScenarioError("unexpected \"" + args[i] + "\" (world or ~TOLERANCE)");
    }
    const Vec3 got = read(n, world);
    for (int i = 0; i < 3; ++i) {
        double d = std::abs(got[i] - want[i]);
        // Folds the difference to the short way round the circle, so that 359 and 0 degrees are 1
        // apart: 359 + 180 = 539, modulo 360 is 179, minus 180 is -1. The axes are still compared
        // one by one, so two different Euler triples for the same rotation do not match.
        if (angles) d = std::abs(std::fmod(d + 180.0, 360.0) - 180.0);
        if (d > tolerance) throw ScenarioFailure(std::string(what) + " " + vecText(got));
    }
}

// Writes the node's line, then its components, then recurses into the children two spaces deeper.
std::string dumpNode(Node& n, int depth) {
    std::ostringstream s;
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    s << pad << n.name() << " [" << (n.activeSelf() ? "active" : "inactive") << ", "
      << (n.activeInHierarchy() ? "shown" : "hidden") << ", layer " << n.layer();
    if (n.tag() != "Untagged") s << ", tag " << n.tag();
    s << "] position (" << vecText(n.localPosition()) << ") rotation (" << vecText(n.localEulerAngles())
      << ") scale (" << vecText(n.localScale()) << ")\n";
    for (const auto& c : n.components()) {
        if (!c->alive()) continue;
        // A component whose type is not registered is still listed, as "?" with an empty field
        // object.
        const TypeInfo* type = Registry::instance().typeOf(*c);
        Json fields = Json::object();
        if (type) {
            for (const auto& f : type->fields) fields[f.name] = f.save(f.self(*c));
        }
        // Text from outside (a web reply) may hold ill-formed UTF-8: printed with replacement characters.
        s << pad << "  + " << (type ? type->name : "?") << (c->enabled() ? "" : " (off)") << " "
          << fields.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    }
    for (std::size_t i = 0; i < n.childCount(); ++i) s << dumpNode(*n.child(i), depth + 1);
    return s.str();
}

}  // namespace

// The two numbers after the usage text are the least and the most arguments, with -1 for no upper
// limit, which is why the bodies index args without a check of their own. By the rules of path's
// operator/, an absolute DIR replaces the base folder.
ARBOOK_SCENARIO_COMMAND(book, "book", "book DIR", 1, 1) {
    runner.setBookDir(runner.baseDir() / args[0]);
}

ARBOOK_SCENARIO_COMMAND(screen, "screen", "screen W H", 2, 2) {
    runner.settings().set("screen.width", std::to_string(intArg(args[0], "W")));
    runner.settings().set("screen.height", std::to_string(intArg(args[1], "H")));
}

ARBOOK_SCENARIO_COMMAND(setting, "setting", "setting KEY VALUE", 2, 2) {
    // Before the start only the runner's settings exist to be written. Once the app runs, its own
    // settings are written as well, so that the change reaches it.
    runner.settings().set(args[0], args[1]);
    if (runner.started()) runner.app().settings().set(args[0], args[1]);
}

ARBOOK_SCENARIO_COMMAND(start, "start", "start [SCENE]", 0, 1) { runner.start(args.empty() ? "" : args[0]); }

ARBOOK_SCENARIO_COMMAND(frames, "frames", "frames N", 1, 1) {
    const int n = intArg(args[0], "N");
    if (n < 0) throw ScenarioError("N must not be negative");
    runner.frames(n);
}

ARBOOK_SCENARIO_COMMAND(wait, "wait", "wait SECONDS", 1, 1) {
    const double s = numberArg(args[0], "SECONDS");
    if (s < 0) throw ScenarioError("SECONDS must not be negative");
    // Rounds up to whole frames: at 1/60 s per frame, 0.51 s is 30.6 frames and runs 31. The small
    // subtraction stops a quotient such as 30.0000000001, a product of floating-point division,
    // from costing an extra frame.
    runner.frames(static_cast<int>(std::ceil(s / runner.frameTime() - 1e-6)));
}

ARBOOK_SCENARIO_COMMAND(call, "call", "call NODE Type.Operation [ARGS...]", 2, -1) {
    const auto [typeName, opName] = splitTypeMember(args[1]);
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) throw ScenarioError("unknown type \"" + typeName + "\"");
    const OperationInfo* op = type->operation(opName);
    if (!op) throw ScenarioError(typeName + " has no operation \"" + opName + "\"");
    // args also counts NODE and Type.Operation, hence the 2. The minimum of two arguments keeps
    // this unsigned subtraction from wrapping.
    if (args.size() - 2 != op->args.size())
        throw ScenarioError(args[1] + " takes " + std::to_string(op->args.size()) + " argument(s)");
    // Every argument is converted before the operation is invoked, so a bad one throws without a
    // call having been made.
    std::vector<Value> values;
    for (std::size_t i = 0; i < op->args.size(); ++i) {
        Value v;
        if (!parseValue(args[i + 2], op->args[i], v))
            throw ScenarioError("argument " + std::to_string(i + 1) + " must be " + op->args[i] + ", found \"" +
                                args[i + 2] + "\"");
        values.push_back(std::move(v));
    }
    // A Node is not one of its own components, so the type name "Node" addresses the node itself,
    // and any other name is looked up as a component on it.
    Object* target = typeName == "Node" ? static_cast<Object*>(&runner.node(args[0]))
                                        : static_cast<Object*>(&runner.component(args[0], typeName));
    op->invoke(*target, values);
}

ARBOOK_SCENARIO_COMMAND(set, "set", "set NODE Type.field VALUE", 3, 3) {
    const auto [typeName, field] = splitTypeMember(args[1]);
    std::string error;
    if (!setFieldFromText(runner.app(), runner.component(args[0], typeName), field, args[2], error))
        throw ScenarioError(error);
}

ARBOOK_SCENARIO_COMMAND(activate, "activate", "activate NODE on|off", 2, 2) {
    runner.node(args[0]).setActive(yesNoArg(args[1]));
}

ARBOOK_SCENARIO_COMMAND(mark, "mark", "mark", 0, 0) {
    // Lines logged so far drop out of reach of the log expectations. The two positions then part
    // ways: logCursor moves on with each matched line, while markSeq stays until the next mark.
    runner.markSeq = runner.app().log().nextSeq();
    runner.logCursor = runner.markSeq;
}

ARBOOK_SCENARIO_COMMAND(dump, "dump", "dump NODE", 1, 1) { runner.out() << dumpNode(runner.node(args[0]), 0); }

ARBOOK_SCENARIO_COMMAND(expectLog, "expect log", "expect log \"TEXT\"", 1, 1) {
    // Takes the first whole-line match at or after the cursor and moves the cursor just past it,
    // so successive expectations check order. With A at 5 and B at 6, expecting B moves the cursor
    // to 7, and expecting A afterwards fails.
    for (const LogLine& line : runner.app().log().lines()) {
        if (line.seq >= runner.logCursor && line.text == args[0]) {
            runner.logCursor = line.seq + 1;
            return;
        }
    }
    std::string recent;
    for (const LogLine& line : runner.app().log().lines()) {
        if (line.seq >= runner.logCursor) recent += "\n    " + line.text;
    }
    throw ScenarioFailure("no such line since the last matched one; written since:" +
                          (recent.empty() ? std::string(" nothing") : recent));
}

ARBOOK_SCENARIO_COMMAND(expectNolog, "expect nolog", "expect nolog \"TEXT\"", 1, 1) {
    // Searches from the cursor, so from the last matched line and not from the mark, and leaves
    // the cursor where it is.
    for (const LogLine& line : runner.app().log().lines()) {
        if (line.seq >= runner.logCursor && line.text == args[0]) throw ScenarioFailure("the line was written");
    }
}

ARBOOK_SCENARIO_COMMAND(expectError, "expect error", "expect error \"TEXT\"", 1, 1) {
    // Unlike the two commands above, this accepts a part of the line, looks from the mark whatever
    // was matched since, and consumes nothing.
    if (!runner.app().log().contains(args[0], LogLevel::Error, runner.markSeq))
        throw ScenarioFailure("no error line containing it since the mark");
}

ARBOOK_SCENARIO_COMMAND(expectActive, "expect active", "expect active NODE yes|no", 2, 2) {
    // The node's own switch, which can be on while an inactive ancestor hides the node; `expect
    // shown` asks for the combined state.
    const bool got = runner.node(args[0]).activeSelf();
    if (got != yesNoArg(args[1])) throw ScenarioFailure(got ? "yes" : "no");
}

ARBOOK_SCENARIO_COMMAND(expectShown, "expect shown", "expect shown NODE yes|no", 2, 2) {
    const bool got = runner.node(args[0]).activeInHierarchy();
    if (got != yesNoArg(args[1])) throw ScenarioFailure(got ? "yes" : "no");
}

ARBOOK_SCENARIO_COMMAND(expectField, "expect field", "expect field NODE Type.field VALUE", 3, 3) {
    const auto [typeName, field] = splitTypeMember(args[1]);
    // The field comes back as JSON text, or as nothing when the type has no such field.
    const auto text = fieldText(runner.component(args[0], typeName), field);
    if (!text) throw ScenarioError(typeName + " has no field \"" + field + "\"");
    const Json got = Json::parse(*text);
    // A string field compares with the text as written, so "3" matches the string "3".
    const bool match = jsonMatches(expectedJson(args[2]), got) || (got.is_string() && got == args[2]);
    if (!match) throw ScenarioFailure(*text);
}

ARBOOK_SCENARIO_COMMAND(expectGlobal, "expect global", "expect global Type.field VALUE", 2, 2) {
    const auto [typeName, field] = splitTypeMember(args[0]);
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) throw ScenarioError("unknown type \"" + typeName + "\"");
    const StaticInfo* s = type->staticField(field);
    if (!s) throw ScenarioError(typeName + " declares no static field \"" + field + "\"");
    // A static field belongs to the type, so no node is looked up and the value comes straight
    // from the registry entry.
    const Json got = s->save();
    if (!jsonMatches(expectedJson(args[1]), got))
        throw ScenarioFailure(got.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ARBOOK_SCENARIO_COMMAND(expectScene, "expect scene", "expect scene NAME", 1, 1) {
    if (runner.app().sceneName() != args[0]) throw ScenarioFailure(runner.app().sceneName());
}

ARBOOK_SCENARIO_COMMAND(expectParent, "expect parent", "expect parent NODE PARENT|none", 2, 2) {
    Node* p = runner.node(args[0]).parent();
    const std::string got = p ? p->path() : "none";
    // The parent may be given by full path or by bare name: for a parent "Canvas/Panel" both that
    // and "Panel" match. Text with a slash has to be the whole path.
    if (got != args[1] && !(p && p->name() == args[1] && args[1].find('/') == std::string::npos))
        throw ScenarioFailure(got);
}

ARBOOK_SCENARIO_COMMAND(expectLayer, "expect layer", "expect layer NODE N", 2, 2) {
    const int got = runner.node(args[0]).layer();
    if (got != intArg(args[1], "N")) throw ScenarioFailure(std::to_string(got));
}

ARBOOK_SCENARIO_COMMAND(expectCount, "expect count", "expect count NODE N", 2, 2) {
    const auto got = runner.node(args[0]).childCount();
    if (static_cast<int>(got) != intArg(args[1], "N")) throw ScenarioFailure(std::to_string(got));
}

ARBOOK_SCENARIO_COMMAND(expectPosition, "expect position", "expect position NODE X Y Z [world] [~TOLERANCE]", 4, 6) {
    expectVector(runner, args, "position", [](Node& n, bool world) { return world ? n.position() : n.localPosition(); },
                 false);
}

ARBOOK_SCENARIO_COMMAND(expectRotation, "expect rotation", "expect rotation NODE X Y Z [world] [~TOLERANCE]", 4, 6) {
    // The last argument turns on the comparison round the circle, which positions and scales must
    // not use.
    expectVector(runner, args, "rotation",
                 [](Node& n, bool world) { return world ? n.eulerAngles() : n.localEulerAngles(); }, true);
}

ARBOOK_SCENARIO_COMMAND(expectScale, "expect scale", "expect scale NODE X Y Z [world] [~TOLERANCE]", 4, 6) {
    expectVector(runner, args, "scale", [](Node& n, bool world) { return world ? n.lossyScale() : n.localScale(); },
                 false);
}

}  // namespace arbook
