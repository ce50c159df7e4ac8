#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/Runtime.h"

// The runtime set-up that the fixtures share. A fixture registers its types,
// starts the capture (so the log it reads begins after registration), then
// makes its runtime over an assets folder of the source tree.
namespace tp::harness {

// A path in the source tree, e.g. "assets" or "tests/fixtures/level".
inline std::string sourcePath(std::string_view relative) {
    return std::string(TRAILPARK_SOURCE_DIR) + "/" + std::string(relative);
}

// Keeps the log's lines for the test and off stderr until the fixture ends.
// Declare it before the runtime, so the runtime's last words stay quiet too.
class LogCapture {
public:
    LogCapture() = default;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() {
        if (started_) Log::setEcho(true);
    }
    void start() {
        Log::clear();
        Log::setEcho(false);
        started_ = true;
    }

private:
    bool started_ = false;
};

// A runtime on the manual clock over `assets` (a source path), with the rest
// of `config` as the fixture set it.
inline std::unique_ptr<Runtime> makeRuntime(std::string_view assets, Runtime::Config config = {}) {
    config.assetsDir = sourcePath(assets);
    return std::make_unique<Runtime>(std::move(config));
}

}  // namespace tp::harness
