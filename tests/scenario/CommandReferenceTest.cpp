/*
 * Keeps README's command tables and the scenario runner's own command table in step, in both
 * directions. The fixture registers the command groups, maps each command name to its usage and
 * parses README into rows. One test then goes from the runner's table to the rows, the other from
 * the rows back to the table. Whole usage strings are compared, so a changed argument fails just
 * as a missing command does.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "scenario/AdsCommands.h"
#include "scenario/DrivingCommands.h"
#include "scenario/ExtrasCommands.h"
#include "scenario/InputCommands.h"
#include "scenario/ScenarioRunner.h"

using namespace tp::app;

namespace {

struct ReadmeRow {
    std::vector<std::string> usages;  // one per command the row names
    // The rest of the line after the first cell, searched for "needs a renderer".
    std::string effect;
    int line;
};

// The rows of the "| command | effect |" tables under README's Scenarios heading.
std::vector<ReadmeRow> readmeCommandRows() {
    std::ifstream in(std::string(TRAILPARK_SOURCE_DIR) + "/README.md");
    std::vector<ReadmeRow> rows;
    std::string text;
    bool inSection = false, inTable = false;
    for (int n = 1; std::getline(in, text); ++n) {
        // A "### " heading does not match, as its third character is no space, so subsections stay
        // inside the section.
        if (text.rfind("## ", 0) == 0) inSection = text == "## Scenarios";
        if (!inSection) continue;
        // A line that is no table row ends the table; rows under some other header are then
        // skipped.
        if (text.rfind("|", 0) != 0) {
            inTable = false;
            continue;
        }
        if (text.rfind("| command | effect |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || text.rfind("|---", 0) == 0) continue;
        // The first cell ends at the first bar that is not escaped.
        size_t end = 1;
        while (end < text.size() && !(text[end] == '|' && text[end - 1] != '\\')) ++end;
        std::string cell = text.substr(1, end - 1);
        ReadmeRow row{{}, end < text.size() ? text.substr(end + 1) : "", n};
        // Each backquoted run is one usage. The bar that Markdown needs escaped inside a table is
        // turned back into a plain one, or it could not equal the runner's usage.
        static const std::regex code("`([^`]+)`");
        for (std::sregex_iterator it(cell.begin(), cell.end(), code), last; it != last; ++it)
            row.usages.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\\\|)"), "|"));
        rows.push_back(row);
    }
    return rows;
}

// Without a space, find gives npos and substr returns the whole usage.
std::string commandOf(const std::string& usage) { return usage.substr(0, usage.find(' ')); }

class CommandReference : public ::testing::Test {
protected:
    void SetUp() override {
        registerDrivingCommands();
        registerAdsCommands();
        registerInputCommands();
        registerExtrasCommands();
        for (auto& c : ScenarioRunner::commandTable()) table[c.name] = c.usage;
        rows = readmeCommandRows();
    }
    std::map<std::string, std::string> table;
    std::vector<ReadmeRow> rows;
};

TEST_F(CommandReference, EveryCommandOfTheRunnerIsInReadmeWithItsUsage) {
    ASSERT_FALSE(rows.empty()) << "no command table under README's Scenarios heading";
    std::map<std::string, std::string> documented;
    for (auto& row : rows)
        for (auto& u : row.usages) documented[commandOf(u)] = u;
    for (auto& [name, usage] : table) {
        EXPECT_EQ(commandOf(usage), name) << "the usage of " << name << " names another command";
        auto it = documented.find(name);
        if (it == documented.end()) ADD_FAILURE() << "README has no row for `" << usage << "`";
        else EXPECT_EQ(it->second, usage) << "README writes " << name << " otherwise";
    }
}

// The windowed client's commands are not linked here: README must say they need a renderer.
TEST_F(CommandReference, EveryReadmeRowNamesACommandOfTheRunner) {
    for (auto& row : rows) {
        EXPECT_FALSE(row.usages.empty()) << "README line " << row.line << " names no command";
        for (auto& u : row.usages) {
            // A command the table lacks is accepted only if its row says that it needs a renderer.
            auto it = table.find(commandOf(u));
            if (it != table.end()) EXPECT_EQ(it->second, u) << "README line " << row.line;
            else
                EXPECT_NE(row.effect.find("needs a renderer"), std::string::npos)
                    << "README line " << row.line << " names `" << commandOf(u) << "`, which the runner does not know";
        }
    }
}

}  // namespace
