// Scene files reach the loader from the assets folder and, later, from
// downloaded content: any text must build a scene or fail with one message,
// never crash, leak or leave objects behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

#include "app/Game.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/SceneLoader.h"
#include "platform/World.h"

namespace {

tp::Runtime& runtime() {
    static std::unique_ptr<tp::Runtime> rt = [] {
        tp::app::registerAllTypes();
        tp::Runtime::Config cfg;
        cfg.assetsDir = std::string(TRAILPARK_SOURCE_DIR) + "/assets";
        auto r = std::make_unique<tp::Runtime>(std::move(cfg));
        if (auto err = r->world().loader().loadBuildList()) {
            std::fprintf(stderr, "%s\n", err->c_str());
            std::abort();
        }
        return r;
    }();
    return *rt;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tp::Log::setEcho(false);
    runtime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& loader = runtime().world().loader();
    auto parsed = loader.parseText("Fuzz", std::string(reinterpret_cast<const char*>(data), size));
    auto built = loader.build(*parsed);
    if (auto* error = std::get_if<std::string>(&built)) {
        if (error->empty()) {
            std::fprintf(stderr, "a failed build gave no message\n");
            std::abort();
        }
    }
    tp::Log::clear();
    return 0;
}
