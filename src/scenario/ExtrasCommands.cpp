/*
 * Adds scenario commands that turn the vehicle, check distances and number ranges, and write a
 * file into the data directory. Each handler checks how its arguments are written before it acts,
 * so a typing mistake is reported as malformed and a condition that does not hold as failed.
 * Vehicles come from vehicleInPlay, and objects and fields are resolved through the field path
 * functions.
 */
#include "scenario/ExtrasCommands.h"

#include <cmath>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "platform/Services.h"
#include "scenario/DrivingCommands.h"
#include "scenario/FieldPath.h"
#include "scenario/ScenarioRunner.h"

namespace tp::app {

namespace {

using Outcome = ScenarioRunner::Outcome;

// Widens an int or a float to double. `5` gives 5.0, while a quoted "5", true or false gives
// nothing, which callers report as malformed.
std::optional<double> numberOf(const ScenarioLine::Word& w) {
    auto v = ScenarioRunner::parseValue(w);
    if (!v || w.quoted) return std::nullopt;
    if (auto* i = std::get_if<int>(&*v)) return *i;
    if (auto* f = std::get_if<float>(&*v)) return *f;
    return std::nullopt;
}

// A file of the data directory by a plain relative name: no way out of it.
bool safeDataName(const std::string& name) {
    std::filesystem::path p(name);
    // has_root_name() also catches a Windows name such as `C:x`, which has a drive but is not
    // absolute.
    if (name.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Comparing whole path parts refuses `a/../b` but lets `a..b` through, which is an ordinary
    // file name.
    for (const auto& part : p)
        if (part == ".." || part == ".") return false;
    return true;
}

Outcome turnVehicle(ScenarioRunner& r, const ScenarioLine& l) {
    auto degrees = numberOf(l.args[0]);
    if (!degrees) return Outcome::malformed("turn-vehicle DEGREES");
    Object* v = vehicleInPlay(r.runtime());
    if (!v) return Outcome::failed("no vehicle in play");
    // The turn is multiplied on the left, so it goes about the world's vertical axis even when the
    // vehicle is tilted. It adds to the present rotation: 90 given twice turns the vehicle by 180
    // in all. placeAtRest then also takes away its speed.
    Quat q = glm::angleAxis(glm::radians(float(*degrees)), Vec3(0, 1, 0)) * v->transform().rotation();
    placeAtRest(*v, v->transform().position(), q);
    return Outcome::ok();
}

Outcome expectNear(ScenarioRunner& r, const ScenarioLine& l) {
    auto metres = numberOf(l.args[2]);
    if (!metres || *metres < 0) return Outcome::malformed("expect-near PATH|TARGET PATH|TARGET METRES");
    ObjectLookup a = objectNamed(r.runtime(), l.args[0].text), b = objectNamed(r.runtime(), l.args[1].text);
    // Both names are checked for malformed text first, so a typing mistake in the second is
    // reported even when the first merely has no live object.
    for (const ObjectLookup* o : {&a, &b})
        if (o->malformed) return Outcome::malformed(o->problem);
    if (!a.object || !b.object)
        return Outcome::failed(!a.object ? (a.problem.empty() ? "'" + l.args[0].text + "' names no live object" : a.problem)
                                         : (b.problem.empty() ? "'" + l.args[1].text + "' names no live object" : b.problem));
    float d = glm::length(a.object->transform().position() - b.object->transform().position());
    // The distance runs between the two transform positions, not between surfaces. The small slack
    // absorbs float rounding: with 5 m allowed, 5.00005 passes and 5.001 fails.
    if (d > *metres + 1e-4)
        return Outcome::failed(l.args[0].text + " is " + std::to_string(d) + " m from " + l.args[1].text + ", expected " +
                               l.args[2].text + " m at most");
    return Outcome::ok();
}

Outcome expectRange(ScenarioRunner& r, const ScenarioLine& l) {
    auto lo = numberOf(l.args[1]), hi = numberOf(l.args[2]);
    if (!lo || !hi) return Outcome::malformed("expect-range TARGET MIN MAX");
    auto f = resolveField(r.runtime(), l.args[0].text);
    if (f.malformed) return Outcome::malformed(f.error);
    if (!f.ref) return Outcome::failed(f.error);
    // Read as `expect` reads it, built-ins (a body's speed) included.
    auto got = readField(*f.ref);
    std::optional<double> n;
    // Only an int or float reading fills `n`; a bool, a text, a vector or an unreadable field
    // leaves it empty and is reported as not a number.
    if (got && got->kind == Reading::Kind::Scalar) {
        if (auto* i = std::get_if<int>(&got->scalar)) n = *i;
        if (auto* x = std::get_if<float>(&got->scalar)) n = *x;
    }
    if (!n) return Outcome::malformed(l.args[0].text + " is not a number");
    // Both ends belong to the range, with the same slack as in expectNear: for 0 to 10, a reading
    // of 10 passes.
    if (*n < *lo - 1e-4 || *n > *hi + 1e-4)
        return Outcome::failed(l.args[0].text + " is " + show(*got) + ", expected " + l.args[1].text + " to " + l.args[2].text);
    return Outcome::ok();
}

Outcome dataFile(ScenarioRunner& r, const ScenarioLine& l) {
    const std::string& name = l.args[0].text;
    // The text must be quoted, and a bare word is malformed even when the file name is fine.
    if (!l.args[1].quoted || !safeDataName(name)) return Outcome::malformed("data-file FILE \"TEXT\" (FILE relative to the data directory)");
    const auto& dir = r.runtime().services().dataDir();
    if (dir.empty()) return Outcome::failed("this run keeps no data directory");
    std::filesystem::path file = dir / name;
    std::error_code ec;
    // The error code keeps this from throwing. A directory that could not be made shows up when
    // the file fails to open, which the stream test below reports.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Binary mode writes the text byte for byte, without newline translation, and truncation
    // replaces whatever an earlier command left in the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << l.args[1].text;
    if (!out) return Outcome::failed("cannot write " + file.string());
    return Outcome::ok();
}

}  // namespace

void registerExtrasCommands() {
    ScenarioRunner::addCommand("turn-vehicle", 1, 1, "turn-vehicle DEGREES", turnVehicle);
    ScenarioRunner::addCommand("expect-near", 3, 3, "expect-near PATH|TARGET PATH|TARGET METRES", expectNear);
    ScenarioRunner::addCommand("expect-range", 3, 3, "expect-range TARGET MIN MAX", expectRange);
    ScenarioRunner::addCommand("data-file", 2, 2, "data-file FILE \"TEXT\"", dataFile);
}

}  // namespace tp::app
