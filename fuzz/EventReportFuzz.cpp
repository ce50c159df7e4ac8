// The report reads event files that any install, copy or broken disk may have
// left: no line may break it, and whatever it counts must print.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/EventReport.h"
#include "platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tp::Log::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ostringstream warnings;
    tp::EventReport report(warnings);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t n = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        report.addLine(text.substr(0, end), "fuzz:" + std::to_string(++n));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    (void)report.text();
    (void)report.toJson().dump();
    return 0;
}
