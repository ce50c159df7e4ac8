/*
 * Shared reading helpers and a base fixture for analytics tests. The helpers build on one another,
 * from a file's bytes to its lines, its parsed events and their names.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/TempDir.h"

using tp::TempDir;

// A file that cannot be opened reads as an empty string, so callers cannot tell a missing file
// from an empty one.
inline std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::istringstream in(readWhole(file));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

inline std::vector<nlohmann::json> fileEvents(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    // parse() throws on a blank or broken line, so reading the events also checks that each line
    // is complete JSON.
    for (auto& line : fileLines(file)) out.push_back(nlohmann::json::parse(line));
    return out;
}

inline std::vector<std::string> fileNames(const std::filesystem::path& file) {
    std::vector<std::string> out;
    for (auto& e : fileEvents(file)) out.push_back(e.at("name").get<std::string>());
    return out;
}

inline int warningsWith(const std::string& text) {
    int n = 0;
    for (auto& l : tp::Log::lines()) n += l.level == tp::LogLevel::Warning && l.text.find(text) != std::string::npos;
    return n;
}

// A scratch folder and a quiet log that the test reads back.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tp::Log::clear();
        // The setting outlasts the test object, so TearDown switches the echo back on.
        tp::Log::setEcho(false);
    }
    void TearDown() override { tp::Log::setEcho(true); }
    TempDir dir;
};
