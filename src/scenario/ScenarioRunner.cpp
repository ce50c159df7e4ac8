/*
 * Runs a parsed scenario against a game, line by line. For each line, run finds the command in the
 * extra table or else the built-in one, checks the argument count and calls the handler, which
 * answers ok, failed or malformed. A failed line is counted and the run goes on; a malformed one
 * ends it. Handlers reach the game through runtime() and game(), and turn targets into objects and
 * fields through objectNamed and resolveField. The game's state, the log and the lists of played
 * effects and sent events carry over from line to line, so the order of lines matters.
 */
#include "scenario/ScenarioRunner.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/Services.h"
#include "platform/World.h"
#include "scenario/FieldPath.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace tp::app {

using Outcome = ScenarioRunner::Outcome;
using Line = ScenarioLine;

// Keeps references to both, so the game and the stream must outlive the runner.
ScenarioRunner::ScenarioRunner(GameHost& game, std::ostream& out) : game_(game), out_(out) {}

// The table is made on the first call, so a command can be added during static initialisation,
// whatever the order of the source files. All runners share it.
std::map<std::string, ScenarioRunner::Command>& ScenarioRunner::extraCommands() {
    static std::map<std::string, Command> m;
    return m;
}

void ScenarioRunner::addCommand(const std::string& name, int minArgs, int maxArgs, std::string usage,
                                Handler handler) {
    // Assigns by name: a second command of the same name replaces the first. As run looks in this
    // table first, an entry here also takes the place of a built-in command.
    extraCommands()[name] = {minArgs, maxArgs, std::move(usage), std::move(handler)};
}

// The manual clock's step, which `dt` can change. With another clock there is no fixed step, and
// 1/60 s stands for it.
double ScenarioRunner::frameLength() const {
    if (auto* m = dynamic_cast<ManualClock*>(&game_.runtime().services().clock())) return m->frameLength;
    return 1.0 / 60.0;
}

// The condition is tested before the first frame, so one that already holds costs no frame, and
// again after each frame before the limit is looked at. A limit of 0 therefore still allows one
// frame. With a limit of 0.05 s and frames of 1/60 s, three frames bring the clock to the limit, a
// fourth runs, and then it gives up.
bool ScenarioRunner::runUntil(const std::function<bool()>& pred, double limit) {
    auto& rt = runtime();
    double startReal = rt.services().clock().now();
    while (!pred()) {
        if (rt.services().clock().now() - startReal > limit + 1e-9) return false;
        rt.frame();
    }
    return true;
}

std::optional<Value> ScenarioRunner::parseValue(const Line::Word& w) { return parseScalar(w); }

// Ints and floats as a double, which holds every 32-bit int exactly. A bool is no number here, so
// true does not pass for 1.
static std::optional<double> number(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return *f;
    return std::nullopt;
}

// Two numbers are equal within 0.0001, whether int or float: 3 equals 3.0, and 0.5 equals 0.50005.
// Other values must have the same type and be exactly equal, so true does not equal 1.
bool ScenarioRunner::valuesEqual(const Value& a, const Value& e) {
    auto na = number(a), ne = number(e);
    if (na && ne) return std::fabs(*na - *ne) <= 1e-4;
    return a == e;
}

namespace {

// "true" in quotes is a string and does not count.
bool isBool(const Line::Word& w) { return !w.quoted && (w.text == "true" || w.text == "false"); }

struct Args {
    const Line& l;
    const std::string& s(size_t i) const { return l.args[i].text; }
};

// Callers hand the outcome back unless it is ok. After that the word is one of the two, and
// comparing it with "true" is enough.
Outcome needBool(const Line::Word& w) {
    return isBool(w) ? Outcome::ok() : Outcome::malformed("expected true or false, got '" + w.text + "'");
}

// Bounds of the numbers the set-up and running commands take: a wait or a
// frame length outside them would run (nearly) for ever.
constexpr double kMaxSeconds = 86400;
constexpr double kMinFrameLength = 0.001;
constexpr double kMaxFrameLength = 1;
constexpr double kMaxShiftHours = 1e6;  // about 114 years either way

// Empty for a word that is no number, for one out of range and for NaN, which fails both
// comparisons. The caller words the message, since it knows the command.
std::optional<double> parseSeconds(const Line::Word& w) {
    auto v = ScenarioRunner::parseValue(w);
    if (!v) return std::nullopt;
    if (auto n = number(*v); n && *n >= 0 && *n <= kMaxSeconds) return *n;
    return std::nullopt;
}

// Null when nothing has the path. The callers answer malformed, as a wrong path is taken for a
// mistake in the scenario.
Object* objectAtPath(Runtime& rt, const std::string& path) { return rt.world().findPath(path); }

// A method's argument from its word: a missing or mistyped one is a malformed line.
std::optional<Value> argument(Runtime& rt, const std::string& method, ArgKind kind, const Line::Word& w,
                              std::string& error) {
    auto v = ScenarioRunner::parseValue(w);
    // Sets the message only; the case then breaks out to the empty return at the end.
    auto want = [&](const char* what) { error = method + " takes " + what + ", got '" + w.text + "'"; };
    switch (kind) {
        case ArgKind::Int:
            // A float is refused rather than cut to an int.
            if (v && std::holds_alternative<int>(*v) && !w.quoted) return v;
            want("an integer");
            break;
        case ArgKind::Float:
            // A whole number is accepted too, but is turned into a float first: 3 reaches the
            // method as 3.0f, so the Value holds the type the method declares.
            if (v && !w.quoted && number(*v)) return Value(float(*number(*v)));
            want("a number");
            break;
        case ArgKind::Bool:
            if (isBool(w)) return v;
            want("true or false");
            break;
        case ArgKind::String:
            // Quotes are required, so that a bare 5 or true is not taken for text.
            if (w.quoted) return v;
            want("a quoted string");
            break;
        case ArgKind::Object:
            // A path is written without quotes. The method gets the object's ref(), not the
            // pointer.
            if (Object* o = w.quoted ? nullptr : rt.world().findPath(w.text)) return Value(o->ref());
            error = "no object at path '" + w.text + "'";
            break;
        case ArgKind::None: break;
    }
    return std::nullopt;
}

std::string argumentList(const MethodInfo& m) {
    // Indexed by the number of the ArgKind, so the order here must follow the order of that enum,
    // and a new kind needs its word at the same place.
    static const char* names[] = {"nothing", "int", "float", "bool", "string", "object"};
    std::string s;
    for (ArgKind k : m.args) s += (s.empty() ? "" : ", ") + std::string(names[int(k)]);
    return s.empty() ? "no argument" : s;
}

using Status = ScenarioRunner::Status;
// This and the next function let the handlers below, which are not members, use the runner's
// static functions by their short names.
std::optional<Value> parseValue(const Line::Word& w) { return ScenarioRunner::parseValue(w); }
bool valuesEqual(const Value& a, const Value& e) { return ScenarioRunner::valuesEqual(a, e); }

// ---- set-up ----

Outcome setMemory(ScenarioRunner& r, const Line& l) {
    auto v = parseValue(l.args[0]);
    // Zero, negative numbers and fractions are refused before the override is set.
    if (!v || !std::holds_alternative<int>(*v) || std::get<int>(*v) <= 0)
        return Outcome::malformed("memory takes a whole number of MB");
    r.runtime().services().system().overrideMemoryMB(std::get<int>(*v));
    return Outcome::ok();
}

Outcome setOnline(ScenarioRunner& r, const Line& l) {
    if (auto o = needBool(l.args[0]); o.status != Status::Ok) return o;
    // needBool has let only true and false through, so anything but "true" here is false.
    r.runtime().services().system().network =
        l.args[0].text == "true" ? NetworkLink::Local : NetworkLink::Offline;
    return Outcome::ok();
}

Outcome setFrameLength(ScenarioRunner& r, const Line& l) {
    auto s = parseSeconds(l.args[0]);
    // Narrower than parseSeconds, which lets 0 through: with a frame of no length the manual clock
    // would stand still and a wait would never end.
    if (!s || *s < kMinFrameLength || *s > kMaxFrameLength)
        return Outcome::malformed("dt takes 0.001 to 1 seconds");
    auto* m = dynamic_cast<ManualClock*>(&r.runtime().services().clock());
    // Malformed rather than failed, because the line cannot work in this kind of run, whatever the
    // game does.
    if (!m) return Outcome::malformed("dt needs the manual clock (a headless run)");
    // Holds for all later lines until another `dt`.
    m->frameLength = *s;
    return Outcome::ok();
}

Outcome clockShift(ScenarioRunner& r, const Line& l) {
    auto v = parseValue(l.args[0]);
    auto n = v ? number(*v) : std::nullopt;
    if (!n || std::fabs(*n) > kMaxShiftHours)
        return Outcome::malformed("clock-shift takes a number of hours, at most 1000000 either way");
    // Hours may be fractions and negative: -1.5 becomes -5400 seconds. This moves the date and
    // time; the clock that waits measure by is not touched here.
    r.runtime().services().dateTime().shift(std::chrono::seconds(llround(*n * 3600.0)));
    return Outcome::ok();
}

Outcome setLanguage(ScenarioRunner& r, const Line& l) {
    std::string error;
    // An unknown language ends the scenario, with the reason switchLanguage wrote into error.
    if (!r.runtime().world().switchLanguage(l.args[0].text, &error)) return Outcome::malformed("lang: " + error);
    return Outcome::ok();
}

Outcome textSize(ScenarioRunner& r, const Line& l) {
    auto v = parseValue(l.args[0]);
    // Anything but an int becomes 0, which the next line refuses along with the other sizes.
    int p = v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
    if (p != 100 && p != 125 && p != 150) return Outcome::malformed("text-size takes 100, 125 or 150 (percent)");
    // Percent to factor: 125 is stored as 1.25.
    r.runtime().services().system().textScale = float(p) / 100.0f;
    return Outcome::ok();
}

Outcome prefInt(ScenarioRunner& r, const Line& l) {
    auto v = parseValue(l.args[1]);
    // The type matters as much as the value: expect-pref tells a stored 5 from a stored "5".
    if (!v || !std::holds_alternative<int>(*v)) return Outcome::malformed("pref-int takes a 32-bit integer");
    r.runtime().services().prefs().setInt(l.args[0].text, std::get<int>(*v));
    return Outcome::ok();
}

Outcome prefStr(ScenarioRunner& r, const Line& l) {
    // Without this, `pref-str KEY 5` would store text where the writer may have meant a number.
    if (!l.args[1].quoted) return Outcome::malformed("pref-str takes a quoted string");
    r.runtime().services().prefs().setString(l.args[0].text, l.args[1].text);
    return Outcome::ok();
}

Outcome prefDelete(ScenarioRunner& r, const Line& l) {
    // Reports ok without asking whether the key was there, so a scenario can use it to make sure
    // of a clean start.
    r.runtime().services().prefs().deleteKey(l.args[0].text);
    return Outcome::ok();
}

// ---- running ----

Outcome startGame(ScenarioRunner& r, const Line&) {
    // start() gives back the reason when it could not start, and nothing when it could.
    if (auto err = r.game().start()) return Outcome::failed(*err);
    return Outcome::ok();
}

Outcome loadScene(ScenarioRunner& r, const Line& l) {
    // Looked up first so that an unknown name is malformed and ends the run, while a known scene
    // that does not load is a failure and the run goes on.
    if (!r.runtime().world().loader().resolveSceneName(l.args[0].text))
        return Outcome::malformed("no scene '" + l.args[0].text + "'");
    if (auto err = r.game().loadVia0(l.args[0].text)) return Outcome::failed(*err);
    return Outcome::ok();
}

Outcome runFrames(ScenarioRunner& r, const Line& l) {
    auto v = parseValue(l.args[0]);
    // 0 is a valid count; a negative one is not.
    if (!v || !std::holds_alternative<int>(*v) || std::get<int>(*v) < 0)
        return Outcome::malformed("frames takes a count");
    r.runtime().runFrames(std::get<int>(*v));
    return Outcome::ok();
}

Outcome waitSeconds(ScenarioRunner& r, const Line& l) {
    auto s = parseSeconds(l.args[0]);
    if (!s) return Outcome::malformed("wait takes 0 to 86400 seconds");
    // The end is fixed once, so the wait stops at the first frame that reaches or passes it: 0.02
    // s with frames of 1/60 s takes two frames. A wait of 0 runs no frame, unlike a `key` of 0
    // seconds.
    double until = r.runtime().services().clock().now() + *s;
    while (r.runtime().services().clock().now() < until - 1e-9) r.runtime().frame();
    return Outcome::ok();
}

Outcome waitUntil(ScenarioRunner& r, const Line& l) {
    if (l.args[1].text != "active" && l.args[1].text != "inactive")
        return Outcome::malformed("wait-until TARGET|PATH active|inactive [SECONDS]");
    // In seconds, when the line gives none.
    double limit = 30;
    if (l.args.size() == 3) {
        auto s = parseSeconds(l.args[2]);
        if (!s) return Outcome::malformed("wait-until takes 0 to 86400 seconds");
        limit = *s;
    }
    bool want = l.args[1].text == "active";
    const std::string& target = l.args[0].text;
    // This first lookup is there to catch a wrong type, field or path at once instead of after the
    // full limit. A target that names nothing live yet is no error, since it may appear while
    // waiting.
    auto first = objectNamed(r.runtime(), target);
    if (first.malformed) return Outcome::malformed(first.problem);
    // Looked up every frame: a scene load may replace the object.
    bool ok = r.runUntil(
        [&] {
            // No object counts as not shown: waiting for inactive is met when the object is gone,
            // and waiting for active goes on.
            Object* o = objectNamed(r.runtime(), target).object;
            return (o && o->shownInTree()) == want;
        },
        limit);
    if (!ok) {
        char secs[32];
        // %g keeps the limit short: 30, not 30.000000.
        std::snprintf(secs, sizeof secs, "%g", limit);
        return Outcome::failed(target + " did not become " + l.args[1].text + " within " + secs + " s");
    }
    return Outcome::ok();
}

Outcome waitScene(ScenarioRunner& r, const Line& l) {
    double limit = 30;
    if (l.args.size() == 2) {
        auto s = parseSeconds(l.args[1]);
        if (!s) return Outcome::malformed("wait-scene takes 0 to 86400 seconds");
        limit = *s;
    }
    // The active scene is compared by its resolved name, so the word may be any form that
    // resolveSceneName accepts.
    auto name = r.runtime().world().loader().resolveSceneName(l.args[0].text);
    if (!name) return Outcome::malformed("no scene '" + l.args[0].text + "'");
    // Asks for the active scene anew on each test, because the frames in between may change it.
    bool ok = r.runUntil([&] { return r.runtime().world().activeScene().name == *name; }, limit);
    if (!ok)
        return Outcome::failed("scene " + *name + " not active within the limit (active: " +
                               r.runtime().world().activeScene().name + ")");
    return Outcome::ok();
}

Outcome clickButton(ScenarioRunner& r, const Line& l) {
    Object* o = objectAtPath(r.runtime(), l.args[0].text);
    if (!o) return Outcome::malformed("no object at path '" + l.args[0].text + "'");
    // The checks from here on answer failed, not malformed: the path is right, but a player could
    // not press this button now.
    if (!o->shownInTree()) return Outcome::failed(l.args[0].text + " is not shown");
    auto* b = o->findComponent<Button>();
    if (!b) return Outcome::failed(l.args[0].text + " has no button");
    if (!b->interactable) return Outcome::failed(l.args[0].text + " is not interactable");
    // Calls the button directly, with no pointer input and no frame. Work that the game leaves to
    // its next frame needs a `frames` or `wait` line before it is checked.
    b->click();
    return Outcome::ok();
}

Outcome slideSlider(ScenarioRunner& r, const Line& l) {
    Object* o = objectAtPath(r.runtime(), l.args[0].text);
    if (!o) return Outcome::malformed("no object at path '" + l.args[0].text + "'");
    // The number is read before the slider is looked for, so a bad one is malformed even where
    // there is no slider. Unlike click, this does not ask whether the object is shown.
    auto v = parseValue(l.args[1]);
    auto n = v ? number(*v) : std::nullopt;
    if (!n) return Outcome::malformed("slide takes a number");
    auto* s = o->findComponent<Slider>();
    if (!s) return Outcome::failed(l.args[0].text + " has no slider");
    s->setValueAndNotify(float(*n));
    return Outcome::ok();
}

Outcome callMethod(ScenarioRunner& r, const Line& l) {
    const std::string& method = l.args[0].text;
    // The first dot parts the names: in Type.Method it is at 4, so the type is the first four
    // characters and the method starts at 5.
    auto dot = method.find('.');
    if (dot == std::string::npos) return Outcome::malformed("call Type.Method [VALUE...]");
    auto* type = TypeRegistry::instance().find(method.substr(0, dot));
    if (!type || !type->isComponent) return Outcome::malformed("unknown type '" + method.substr(0, dot) + "'");
    const MethodInfo* m = type->method(method.substr(dot + 1));
    if (!m) return Outcome::malformed(type->name + " has no method '" + method.substr(dot + 1) + "'");
    // The first argument is Type.Method itself, so the values are one fewer. The command's row
    // allows four words, which leaves room for three values.
    size_t given = l.args.size() - 1;
    if (given != m->args.size())
        return Outcome::malformed(method + " takes " + argumentList(*m) + ", got " + std::to_string(given) +
                                  (given == 1 ? " argument" : " arguments"));
    // Every value is converted before the component is looked up and before anything is called, so
    // a bad last value cannot leave a call half done.
    std::vector<Value> args;
    for (size_t i = 0; i < given; ++i) {
        std::string error;
        auto v = argument(r.runtime(), method, m->args[i], l.args[i + 1], error);
        if (!v) return Outcome::malformed(error);
        args.push_back(*v);
    }
    // The bare type name resolves to its first live component. With none live the line fails,
    // since the type itself is known to be right by now.
    auto f = resolveField(r.runtime(), type->name);
    if (!f.ref) return Outcome::failed(f.error);
    Value result = m->invoke(*f.ref->component, args);
    // A method without a result gives monostate. Any other result goes into the message, which run
    // prints although the line is ok.
    if (std::holds_alternative<std::monostate>(result)) return Outcome::ok();
    return Outcome::ok(method + " returned " + toString(result));
}

Outcome setField(ScenarioRunner& r, const Line& l) {
    auto f = resolveField(r.runtime(), l.args[0].text);
    // Tested before the missing ref, because both kinds of failure leave ref empty and only this
    // one should end the run.
    if (f.malformed) return Outcome::malformed(f.error);
    if (!f.ref) return Outcome::failed(f.error);
    std::string error;
    // A value that cannot be written counts as malformed whatever the reason.
    if (!writeField(*f.ref, l.args[1], error)) return Outcome::malformed(error);
    return Outcome::ok();
}

Outcome sendPause(ScenarioRunner& r, const Line& l) {
    if (auto o = needBool(l.args[0]); o.status != Status::Ok) return o;
    // Sends the one notice, true or false, and runs no frame.
    r.runtime().notifyAppPause(l.args[0].text == "true");
    return Outcome::ok();
}

// ---- checks ----

Outcome expectField(ScenarioRunner& r, const Line& l) {
    auto f = resolveField(r.runtime(), l.args[0].text);
    if (f.malformed) return Outcome::malformed(f.error);
    if (!f.ref) return Outcome::failed(f.error);
    auto got = readField(*f.ref);
    // The target exists but holds something that readField has no reading for, so no value in the
    // scenario could match it.
    if (!got) return Outcome::malformed(l.args[0].text + " is not a value a check can compare");
    std::string error;
    // Two levels of answer: empty means the word is not of the reading's kind, which is malformed;
    // false means it is but differs, which is a failure.
    auto same = sameValue(*got, l.args[1], error);
    if (!same) return Outcome::malformed(error);
    if (!*same) return Outcome::failed(l.args[0].text + " is " + show(*got) + ", expected " + l.args[1].text);
    return Outcome::ok();
}

Outcome expectActive(ScenarioRunner& r, const Line& l) {
    if (auto o = needBool(l.args[1]); o.status != Status::Ok) return o;
    Object* o = objectAtPath(r.runtime(), l.args[0].text);
    if (!o) return Outcome::malformed("no object at path '" + l.args[0].text + "'");
    bool want = l.args[1].text == "true";
    // The same shownInTree test that click and wait-until use, so the three agree on what is
    // shown.
    if (o->shownInTree() != want)
        return Outcome::failed(l.args[0].text + (want ? " is hidden" : " is shown"));
    return Outcome::ok();
}

Outcome expectText(ScenarioRunner& r, const Line& l) {
    Object* o = objectAtPath(r.runtime(), l.args[0].text);
    if (!o) return Outcome::malformed("no object at path '" + l.args[0].text + "'");
    auto* t = o->findComponent<Text>();
    if (!t) return Outcome::failed(l.args[0].text + " has no text label");
    // Compared whole and exactly, case and blanks included. Quotes are needed only when the text
    // has blanks or would not read as one word.
    if (t->text != l.args[1].text)
        return Outcome::failed(l.args[0].text + " shows \"" + t->text + "\", expected \"" + l.args[1].text + "\"");
    return Outcome::ok();
}

Outcome expectExists(ScenarioRunner& r, const Line& l) {
    if (auto o = needBool(l.args[1]); o.status != Status::Ok) return o;
    auto* type = TypeRegistry::instance().find(l.args[0].text);
    if (!type || !type->isComponent) return Outcome::malformed("unknown type '" + l.args[0].text + "'");
    bool any = false;
    // The assignment is meant: its result is returned to end the walk at the first match. If the
    // walk went on, the next component would overwrite `any`.
    r.runtime().world().forEachComponent(true, [&](Component& c) { return any = type->isInstance(c); });
    if (any != (l.args[1].text == "true"))
        return Outcome::failed(std::string(any ? "a " : "no ") + type->name + " exists");
    return Outcome::ok();
}

Outcome expectCount(ScenarioRunner& r, const Line& l) {
    auto* type = TypeRegistry::instance().find(l.args[0].text);
    if (!type || !type->isComponent) return Outcome::malformed("unknown type '" + l.args[0].text + "'");
    auto v = parseValue(l.args[1]);
    if (!v || !std::holds_alternative<int>(*v)) return Outcome::malformed("expect-count takes a count");
    int n = 0;
    r.runtime().world().forEachComponent(true, [&](Component& c) {
        // Adds 1 for each instance and returns false to keep the walk going to the end, where
        // expect-exists stops at the first.
        n += type->isInstance(c);
        return false;
    });
    if (n != std::get<int>(*v))
        return Outcome::failed(std::to_string(n) + " live " + type->name + ", expected " + l.args[1].text);
    return Outcome::ok();
}

Outcome expectPref(ScenarioRunner& r, const Line& l) {
    auto stored = r.runtime().services().prefs().read(l.args[0].text);
    const auto& w = l.args[1];
    // For the message: text is shown in quotes, so that a stored "5" can be told from a stored 5.
    auto describe = [&]() -> std::string {
        if (!stored) return "absent";
        if (auto* i = std::get_if<int32_t>(&*stored)) return std::to_string(*i);
        return "\"" + std::get<std::string>(*stored) + "\"";
    };
    bool ok;
    // Bare absent asks for no entry; "absent" in quotes asks for that text.
    if (!w.quoted && w.text == "absent") {
        ok = !stored;
    } else if (w.quoted) {
        // Type and value must both match. A missing key fails here as it does for a number,
        // because `stored` is tested before it is read.
        ok = stored && std::holds_alternative<std::string>(*stored) && std::get<std::string>(*stored) == w.text;
    } else {
        auto v = parseValue(w);
        if (!v || !std::holds_alternative<int>(*v)) return Outcome::malformed("expect-pref KEY INT|\"TEXT\"|absent");
        ok = stored && std::holds_alternative<int32_t>(*stored) && std::get<int32_t>(*stored) == std::get<int>(*v);
    }
    if (!ok) return Outcome::failed("pref " + l.args[0].text + " is " + describe() + ", expected " + w.text);
    return Outcome::ok();
}

Outcome expectScene(ScenarioRunner& r, const Line& l) {
    auto name = r.runtime().world().loader().resolveSceneName(l.args[0].text);
    if (!name) return Outcome::malformed("no scene '" + l.args[0].text + "'");
    // Looks once, at the scene active now; wait-scene is the one that gives a load time to finish.
    if (r.runtime().world().activeScene().name != *name)
        return Outcome::failed("active scene is " + r.runtime().world().activeScene().name + ", expected " + *name);
    return Outcome::ok();
}

Outcome expectTimescale(ScenarioRunner& r, const Line& l) {
    auto v = parseValue(l.args[0]);
    if (!v || !number(*v)) return Outcome::malformed("expect-timescale takes a number");
    float ts = r.runtime().time().timeScale;
    // Goes through valuesEqual, so a scale of 0.5 matches despite float rounding, and a whole
    // number such as 1 can be written without a point.
    if (!valuesEqual(Value(ts), *v)) return Outcome::failed("time scale is " + toString(Value(ts)));
    return Outcome::ok();
}

Outcome expectMusic(ScenarioRunner& r, const Line& l) {
    // A game without this type fails the check but does not end the run, where an unknown type in
    // `expect` would.
    if (!TypeRegistry::instance().find("AudioManager")) return Outcome::failed("not available: no audio manager");
    auto f = resolveField(r.runtime(), "AudioManager.musicSource");
    if (!f.ref) return Outcome::failed(f.error);
    auto* src = dynamic_cast<AudioSource*>(f.ref->type->component(f.ref->address));
    // A missing source or one without a clip reads as an empty name. The check is about the clip
    // that is set, not whether it is playing.
    std::string clip = src && src->clip ? src->clip->name : "";
    if (clip != l.args[0].text) return Outcome::failed("music is \"" + clip + "\", expected " + l.args[0].text);
    return Outcome::ok();
}

Outcome expectSfx(ScenarioRunner& r, const Line& l) {
    // Looks through the plays recorded since the last sfx-clear, and counts one-shot plays alone;
    // the same clip played otherwise does not match.
    for (auto& p : r.runtime().services().audio().played())
        if (p.oneShot && p.clip == l.args[0].text) return Outcome::ok();
    return Outcome::failed("no effect " + l.args[0].text + " was played");
}

Outcome expectLog(ScenarioRunner&, const Line& l) {
    // Finds the text anywhere in the log kept so far, which includes lines from before this
    // scenario line unless log-clear came between.
    if (!Log::contains(l.args[0].text)) return Outcome::failed("no log line contains \"" + l.args[0].text + "\"");
    return Outcome::ok();
}

Outcome expectNoLog(ScenarioRunner&, const Line& l) {
    // Covers everything logged since the last clear, so a log-clear before the step under test
    // keeps earlier lines from failing it.
    if (Log::contains(l.args[0].text)) return Outcome::failed("a log line contains \"" + l.args[0].text + "\"");
    return Outcome::ok();
}

Outcome sfxClear(ScenarioRunner& r, const Line&) {
    // Makes the expect-sfx lines after this one ask about later effects only.
    r.runtime().services().audio().clearPlayed();
    return Outcome::ok();
}

Outcome expectEvent(ScenarioRunner& r, const Line& l) {
    // Asks what was handed to the SDK, not what reached the disk; expect-events-file looks at the
    // files.
    if (!r.game().analytics().wasHanded(l.args[0].text)) return Outcome::failed("event " + l.args[0].text + " was not sent");
    return Outcome::ok();
}

Outcome expectNoEvent(ScenarioRunner& r, const Line& l) {
    if (r.game().analytics().wasHanded(l.args[0].text)) return Outcome::failed("event " + l.args[0].text + " was sent");
    return Outcome::ok();
}

Outcome expectEventsFile(ScenarioRunner& r, const Line& l) {
    if (auto o = needBool(l.args[0]); o.status != Status::Ok) return o;
    auto& sdk = r.game().analytics();
    // Comes before the directory is read, so that events still on their way to a file are not
    // missed.
    sdk.waitIdle();
    bool any = false;
    // With an error code these calls report a missing directory as "no files" instead of throwing,
    // so `false` passes when nothing was ever written.
    std::error_code ec;
    if (!sdk.eventsDir().empty() && std::filesystem::is_directory(sdk.eventsDir(), ec))
        for (auto& entry : std::filesystem::directory_iterator(sdk.eventsDir(), ec))
            any = any || (entry.is_regular_file(ec) && entry.file_size(ec) > 0);
    bool want = l.args[0].text == "true";
    if (any != want) return Outcome::failed(want ? "no events were written" : "events were written");
    return Outcome::ok();
}

Outcome eventsClear(ScenarioRunner& r, const Line&) {
    // Forgets the handed events but removes no files here, so expect-events-file can still find
    // earlier ones.
    r.game().analytics().clearHanded();
    return Outcome::ok();
}

Outcome logClear(ScenarioRunner&, const Line&) {
    // The log is shared by the whole program, not kept per runner.
    Log::clear();
    return Outcome::ok();
}



}  // namespace

namespace {

// A plain function pointer is enough here, as these handlers capture nothing. The counts are those
// of the arguments, without the command word.
struct Row {
    const char* name;
    int minArgs, maxArgs;
    const char* usage;
    Outcome (*run)(ScenarioRunner&, const Line&);
};

// The language's own commands, one row each.
const Row kBuiltins[] = {
    {"memory", 1, 1, "memory MB", &setMemory},
    {"online", 1, 1, "online true|false", &setOnline},
    {"dt", 1, 1, "dt SECONDS", &setFrameLength},
    {"clock-shift", 1, 1, "clock-shift HOURS", &clockShift},
    {"lang", 1, 1, "lang LANGUAGE", &setLanguage},
    {"text-size", 1, 1, "text-size PERCENT", &textSize},
    {"pref-int", 2, 2, "pref-int KEY VALUE", &prefInt},
    {"pref-str", 2, 2, "pref-str KEY \"TEXT\"", &prefStr},
    {"pref-delete", 1, 1, "pref-delete KEY", &prefDelete},
    {"start", 0, 0, "start", &startGame},
    {"load", 1, 1, "load SCENE", &loadScene},
    {"frames", 1, 1, "frames N", &runFrames},
    {"wait", 1, 1, "wait SECONDS", &waitSeconds},
    {"wait-until", 2, 3, "wait-until TARGET|PATH active|inactive [SECONDS]", &waitUntil},
    {"wait-scene", 1, 2, "wait-scene SCENE [SECONDS]", &waitScene},
    {"click", 1, 1, "click PATH", &clickButton},
    {"slide", 2, 2, "slide PATH VALUE", &slideSlider},
    {"call", 1, 4, "call Type.Method [VALUE]", &callMethod},
    {"set", 2, 2, "set TARGET VALUE", &setField},
    {"pause", 1, 1, "pause true|false", &sendPause},
    {"expect", 2, 2, "expect TARGET VALUE", &expectField},
    {"expect-active", 2, 2, "expect-active PATH true|false", &expectActive},
    {"expect-text", 2, 2, "expect-text PATH \"TEXT\"", &expectText},
    {"expect-exists", 2, 2, "expect-exists Type true|false", &expectExists},
    {"expect-count", 2, 2, "expect-count Type N", &expectCount},
    {"expect-pref", 2, 2, "expect-pref KEY VALUE|\"TEXT\"|absent", &expectPref},
    {"expect-scene", 1, 1, "expect-scene SCENE", &expectScene},
    {"expect-timescale", 1, 1, "expect-timescale VALUE", &expectTimescale},
    {"expect-music", 1, 1, "expect-music NAME", &expectMusic},
    {"expect-sfx", 1, 1, "expect-sfx NAME", &expectSfx},
    {"expect-log", 1, 1, "expect-log \"TEXT\"", &expectLog},
    {"expect-no-log", 1, 1, "expect-no-log \"TEXT\"", &expectNoLog},
    {"sfx-clear", 0, 0, "sfx-clear", &sfxClear},
    {"expect-event", 1, 1, "expect-event NAME", &expectEvent},
    {"expect-no-event", 1, 1, "expect-no-event NAME", &expectNoEvent},
    {"expect-events-file", 1, 1, "expect-events-file true|false", &expectEventsFile},
    {"events-clear", 0, 0, "events-clear", &eventsClear},
    {"log-clear", 0, 0, "log-clear", &logClear},
};

}  // namespace

// Built from the rows on the first call and kept. The map lets run find a command by name, and the
// row's function becomes a Handler on the way.
const std::map<std::string, ScenarioRunner::Command>& ScenarioRunner::builtinCommands() {
    static const std::map<std::string, Command> cmds = [] {
        std::map<std::string, Command> m;
        for (const Row& row : kBuiltins) m[row.name] = {row.minArgs, row.maxArgs, row.usage, row.run};
        return m;
    }();
    return cmds;
}

// The usage lines sorted by name. Extras are written after the built-ins, so where a name is in
// both, the table shows the one that run would call.
std::vector<ScenarioRunner::CommandUsage> ScenarioRunner::commandTable() {
    std::map<std::string, std::string> all;
    for (auto& [name, c] : builtinCommands()) all[name] = c.usage;
    for (auto& [name, c] : extraCommands()) all[name] = c.usage;
    std::vector<CommandUsage> table;
    for (auto& [name, usage] : all) table.push_back({name, usage});
    return table;
}

namespace {
// Commands of the language that a capability registers when it lands.
const std::set<std::string> kLaterCommands = {};
// True when the name begins with "expect": expect-log is a check, wait is not. A new check needs
// this prefix or its passes are not counted.
bool isCheck(const std::string& c) { return c.rfind("expect", 0) == 0; }
}  // namespace

// The log is not cleared here: the lines the game wrote while it started
// belong to the run (the headless runner clears it before the game is made).
int ScenarioRunner::run(const Scenario& scenario) {
    auto& builtins = builtinCommands();
    auto& extras = extraCommands();
    for (const Line& line : scenario.lines) {
        const Command* cmd = nullptr;
        // Extras come first, the same precedence that commandTable shows.
        if (auto it = extras.find(line.command); it != extras.end()) cmd = &it->second;
        else if (auto it2 = builtins.find(line.command); it2 != builtins.end()) cmd = &it2->second;
        std::string where = scenario.file + ":" + std::to_string(line.number) + ": ";
        if (!cmd) {
            // A name in the set counts as a failure and the run goes on; any other unknown name
            // ends it.
            if (kLaterCommands.count(line.command)) {
                ++failures_;
                out_ << where << line.command << ": not available" << std::endl;
                continue;
            }
            out_ << where << "unknown command '" << line.command << "'" << std::endl;
            return 2;
        }
        int n = int(line.args.size());
        // The handlers rely on this check when they index their arguments.
        if (n < cmd->minArgs || n > cmd->maxArgs) {
            out_ << where << line.command << ": wrong number of arguments (" << n << ")" << std::endl;
            return 2;
        }
        Outcome o = cmd->handler(*this, line);
        // Passes are counted for checks alone, failures for every command. If start is ok, one
        // expect passes and a click fails, the summary says 1 passed, 1 failed.
        if (isCheck(line.command) && o.status == Status::Ok) ++checks_;
        // Returns at once, without the summary: the lines after a malformed one might rest on what
        // it should have done.
        if (o.status == Status::Malformed) {
            out_ << where << line.command << ": " << o.message << std::endl;
            return 2;
        }
        if (o.status == Status::Ok && !o.message.empty()) out_ << where << line.command << ": " << o.message << std::endl;
        if (o.status == Status::Failed) {
            ++failures_;
            out_ << where << "FAILED " << line.command << ": " << o.message << std::endl;
        }
    }
    // The counts are members and are not reset here, so a second run on the same runner adds to
    // those of the first.
    out_ << "scenario " << scenario.file << ": " << checks_ << " passed, " << failures_ << " failed" << std::endl;
    // 0 when nothing failed, 1 when a line failed; 2 was returned above for a scenario that could
    // not be carried out as written.
    return failures_ ? 1 : 0;
}

}  // namespace tp::app
