/*
 * Adds a scenario command that checks the file name first, then fetches the shared offscreen
 * renderer and has it capture the runner's runtime, reporting a bad name as malformed and a
 * missing renderer or capture error as failed.
 */
#include "app/client/ScreenshotCommand.h"

#include "scenario/ScenarioRunner.h"
#include "app/client/OffscreenCapture.h"
#include "platform/TextCase.h"

namespace tp::client {

namespace {
bool endsWithPng(const std::string& name) {
    // The shortest name accepted is like a.png; a bare .png has four characters and is refused.
    // This also keeps size() - 4 below from wrapping round.
    if (name.size() < 5) return false;
    return lowercase(std::string_view(name).substr(name.size() - 4)) == ".png";
}
}  // namespace

void registerScreenshotCommand() {
    using app::ScenarioRunner;
    ScenarioRunner::addCommand("screenshot", 1, 1, "screenshot FILE.png", [](ScenarioRunner& r, const app::ScenarioLine& line) {
        const std::string& name = line.args[0].text;
        if (!endsWithPng(name)) return ScenarioRunner::Outcome::malformed("the file name must end in .png: " + name);
        std::string error;
        OffscreenCapture* capture = OffscreenCapture::shared(error);
        if (!capture) return ScenarioRunner::Outcome::failed("no offscreen renderer: " + error);
        if (auto e = capture->capture(r.runtime(), name)) return ScenarioRunner::Outcome::failed(*e);
        return ScenarioRunner::Outcome::ok();
    });
}

}  // namespace tp::client
