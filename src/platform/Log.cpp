/*
 * Keeps log lines in one process-wide list and prints those at or above the echo level to stderr.
 * Writers, readers and the echo settings share that state under one mutex, and lines() returns a
 * copy so callers can read it unlocked.
 */
#include "platform/Log.h"

#include <cstdio>

namespace tp {
namespace {
struct LogState {
    std::vector<Log::Line> lines;
    LogLevel echoLevel = LogLevel::Warning;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
// Bounded so a long soak run cannot grow without limit.
constexpr size_t kMaxLines = 200000;
}  // namespace

std::mutex& Log::mutex() {
    static std::mutex m;
    return m;
}

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex());
    auto& s = state();
    // At 200000 lines the oldest 100000 go in one step, so the cost of shifting the rest is paid
    // once per 100000 writes.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.push_back({level, std::string(text)});
    if (s.echo && level >= s.echoLevel) {
        // A string_view need not end in a null byte, so its length bounds the print.
        std::fprintf(stderr, "[%s] %.*s\n", toString(level), int(text.size()), text.data());
    }
}

std::vector<Log::Line> Log::lines() {
    std::lock_guard lock(mutex());
    return state().lines;
}

bool Log::contains(std::string_view text) {
    std::lock_guard lock(mutex());
    for (auto& l : state().lines)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    std::lock_guard lock(mutex());
    state().lines.clear();
}

void Log::setEchoLevel(LogLevel level) {
    std::lock_guard lock(mutex());
    state().echoLevel = level;
}

void Log::setEcho(bool on) {
    std::lock_guard lock(mutex());
    state().echo = on;
}

}  // namespace tp
