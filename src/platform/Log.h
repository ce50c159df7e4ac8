#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tp {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine log. Thread-safe: the analytics continuation and the ads
// simulation write from worker threads. Every line is kept so tests and
// scenarios can look for text; echo to stderr is for people watching a run.
class Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    static void write(LogLevel level, std::string_view text);
    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    static std::vector<Line> lines();
    static bool contains(std::string_view text);
    static void clear();

    // Lines at or above this level are echoed to stderr (default: Warning).
    static void setEchoLevel(LogLevel level);
    static void setEcho(bool on);

private:
    static std::mutex& mutex();
};

const char* toString(LogLevel level);

}  // namespace tp
