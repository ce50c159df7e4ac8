#pragma once
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "scenario/GameHost.h"
#include "scenario/Scenario.h"
#include "platform/Value.h"

namespace tp::app {

// Plays a scenario against the game: set-up, running and checks, as the
// scenario language defines them. Exit status: 0 all checks held, 1 some
// check failed, 2 the scenario itself is malformed (the run stops there).
class ScenarioRunner {
public:
    enum class Status { Ok, Failed, Malformed };
    struct Outcome {
        Status status = Status::Ok;
        std::string message;
        static Outcome ok(std::string note = {}) { return {Status::Ok, std::move(note)}; }
        static Outcome failed(std::string m) { return {Status::Failed, std::move(m)}; }
        static Outcome malformed(std::string m) { return {Status::Malformed, std::move(m)}; }
    };
    using Handler = std::function<Outcome(ScenarioRunner&, const ScenarioLine&)>;

    ScenarioRunner(GameHost& game, std::ostream& out);

    int run(const Scenario& scenario);

    // Commands that later capabilities bring (ads, autopilot, screenshots)
    // register here; until then they answer "not available".
    // USAGE is the line as README's command reference writes it.
    static void addCommand(const std::string& name, int minArgs, int maxArgs, std::string usage, Handler handler);

    struct CommandUsage {
        std::string name, usage;
    };
    // Every command this runner knows (the language's own and the added ones), by name.
    static std::vector<CommandUsage> commandTable();

    GameHost& game() { return game_; }
    Runtime& runtime() { return game_.runtime(); }
    // Runs frames until pred holds or limit real seconds pass; false on time-out.
    bool runUntil(const std::function<bool()>& pred, double limitSeconds);
    double frameLength() const;

    static std::optional<Value> parseValue(const ScenarioLine::Word& w);
    static bool valuesEqual(const Value& actual, const Value& expected);

private:
    struct Command {
        int minArgs, maxArgs;
        std::string usage;
        Handler handler;
    };
    static std::map<std::string, Command>& extraCommands();
    static const std::map<std::string, Command>& builtinCommands();

    GameHost& game_;
    std::ostream& out_;
    int checks_ = 0;  // checks that held
    int failures_ = 0;
};

}  // namespace tp::app
