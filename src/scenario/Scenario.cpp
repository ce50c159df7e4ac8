/*
 * Turns the text of a scenario into numbered lines, each a command word with its arguments.
 * parseScenario skips blank lines and comments and hands the rest to splitWords. The first quoting
 * error ends the parse; the result then carries the error beside the lines read before it.
 */
#include "scenario/Scenario.h"

#include <sstream>
#include <string_view>

namespace tp::app {

static std::optional<std::string> splitWords(const std::string& line, std::vector<ScenarioLine::Word>& out) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        ScenarioLine::Word w;
        if (c == '"') {
            // Kept apart from the text because the quotes are dropped: 5 and "5" have the same
            // text but are a number and a string to the commands.
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i];
                if (d == '\\') {
                    if (i + 1 >= line.size()) return "a backslash ends the line";
                    char e = line[i + 1];
                    // A quote and a backslash are the two escapes, so \n is an error rather than a
                    // line break.
                    if (e != '"' && e != '\\') return std::string("unknown escape \\") + e;
                    w.text += e;
                    i += 2;
                    continue;
                }
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w.text += d;
                ++i;
            }
            if (!closed) return "a quoted string is not closed";
            // Refuses "a"b, which would otherwise split into two words without a blank.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                return "a quoted string must be followed by a blank";
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') return "a quote inside a word";
                w.text += line[i++];
            }
        }
        out.push_back(std::move(w));
    }
    return std::nullopt;
}

ScenarioParseResult parseScenario(const std::string& file, const std::string& text) {
    ScenarioParseResult r;
    r.scenario.file = file;
    // A byte-order mark, as some editors write, is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before the skip below, so the numbers in messages match the lines of the file.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        // A # starts a comment only as the first non-blank character; further on it is part of a
        // word.
        if (first == std::string::npos || line[first] == '#') continue;
        std::vector<ScenarioLine::Word> words;
        if (auto err = splitWords(line, words)) {
            r.error = file + ":" + std::to_string(number) + ": " + *err;
            return r;
        }
        ScenarioLine sl;
        sl.number = number;
        // The line has a non-blank character, so there is at least one word and front() is valid.
        sl.command = words.front().text;
        sl.args.assign(words.begin() + 1, words.end());
        r.scenario.lines.push_back(std::move(sl));
    }
    return r;
}

}  // namespace tp::app
