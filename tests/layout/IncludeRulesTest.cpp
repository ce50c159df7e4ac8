// The include rules of docs/ARCHITECTURE.md, held against every file in src/.
// The rules are read from the document itself, so the page and the check
// cannot tell two different stories.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both docs/ARCHITECTURE.md and src/ are looked up below this path, so the macro has to expand to
// the folder that holds the two, not to src/ itself.
const fs::path kSource = TRAILPARK_SOURCE_DIR;

struct Rules {
    // A folder (or one file) of src/ and what it may include besides itself.
    std::map<std::string, std::set<std::string>> mayInclude;
    // A library's include prefixes and the folders allowed to use them.
    struct Library {
        std::string name;
        std::vector<std::string> prefixes;
        std::set<std::string> folders;
    };
    std::vector<Library> libraries;
};

// Splits at runs of blanks and tabs. A blank line gives an empty vector, so a caller has to test
// for that before it reads the first word.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The fenced blocks ```layers and ```libraries of the architecture page.
Rules readRules(std::string& error) {
    std::ifstream in(kSource / "docs" / "ARCHITECTURE.md");
    if (!in) {
        error = "docs/ARCHITECTURE.md cannot be read";
        return {};
    }
    Rules rules;
    std::string block;
    for (std::string line; std::getline(in, line);) {
        // A fence line toggles: "```layers" sets block to "layers", and the next fence empties it
        // again. Lines in a block of another language, or in plain prose, match neither name below
        // and are dropped.
        if (line.rfind("```", 0) == 0) {
            block = block.empty() ? line.substr(3) : "";
            continue;
        }
        auto w = words(line);
        // The empty test has to stand first, since w[0] of a blank line does not exist. Inside a
        // block a line starting with # is a remark.
        if (w.empty() || w[0][0] == '#') continue;
        if (block == "layers") {
            // The lookup creates the row even if nothing is inserted, so "math -" gives math an
            // empty set: a known folder that may include only itself.
            auto& allowed = rules.mayInclude[w[0]];
            for (size_t i = 1; i < w.size(); ++i)
                if (w[i] != "-") allowed.insert(w[i]);
        } else if (block == "libraries" && w.size() >= 3) {
            // name  folder,folder  prefix prefix ...
            Rules::Library lib{w[0], {}, {}};
            // "json level,progress nlohmann/" becomes the name json, the folders level and
            // progress, and the prefix nlohmann/. The folder list must hold no blanks, because a
            // word after a blank is taken as a prefix.
            std::istringstream folders(w[1]);
            for (std::string f; std::getline(folders, f, ',');) lib.folders.insert(f);
            lib.prefixes.assign(w.begin() + 2, w.end());
            rules.libraries.push_back(lib);
        }
    }
    if (rules.mayInclude.empty()) error = "docs/ARCHITECTURE.md has no ```layers block";
    return rules;
}

struct Include {
    std::string target;  // as written between the quotes or brackets
    bool quoted = false;
    int line = 0;
};

struct SourceFile {
    std::string path;    // relative to src/, e.g. "level/Timer.cpp"
    std::string folder;  // e.g. "level"
    std::vector<Include> includes;
};

// Reads the files as plain text, without preprocessing: an include under a false #if counts too,
// while one behind // does not match the pattern.
std::vector<SourceFile> scanSources() {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<SourceFile> files;
    const fs::path src = kSource / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        SourceFile f;
        // generic_string writes forward slashes on every platform, so paths compare equal to the
        // rows of the page and to include targets.
        f.path = fs::relative(entry.path(), src).generic_string();
        // A file directly in src/ gets an empty folder name. No row can have that key, so such a
        // file needs a row under its own path.
        f.folder = fs::path(f.path).parent_path().generic_string();
        std::ifstream in(entry.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            std::smatch m;
            if (std::regex_search(line, m, kInclude)) f.includes.push_back({m[2], m[1] == "\"", n});
        }
        files.push_back(std::move(f));
    }
    // Directory iteration has no fixed order; sorting keeps the failure lists, and the file where
    // the circle search begins, the same on each run.
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.path < b.path; });
    return files;
}

// The rule row of a file: its own row when it has one, else its folder's.
const std::set<std::string>* rowOf(const Rules& rules, const SourceFile& f, std::string& key) {
    // The path is tried first, so a file's own row replaces its folder's row and is not merged
    // with it. The returned pointer refers into rules, and key stays untouched when no row is
    // found.
    for (const std::string& k : {f.path, f.folder}) {
        if (auto it = rules.mayInclude.find(k); it != rules.mayInclude.end()) {
            key = k;
            return &it->second;
        }
    }
    return nullptr;
}

class IncludeRules : public ::testing::Test {
protected:
    void SetUp() override {
        rules_ = readRules(error_);
        ASSERT_TRUE(error_.empty()) << error_;
        files_ = scanSources();
        // With no files the loops of the tests would run zero times and pass, for instance after a
        // wrong source path.
        ASSERT_FALSE(files_.empty());
    }
    Rules rules_;
    std::string error_;
    std::vector<SourceFile> files_;
};

TEST_F(IncludeRules, EveryFolderHasARowAndEveryRowNamesARealFolder) {
    std::set<std::string> folders;
    for (const auto& f : files_) {
        folders.insert(f.folder);
        std::string key;
        EXPECT_NE(rowOf(rules_, f, key), nullptr) << "src/" << f.folder << " has no row in docs/ARCHITECTURE.md";
    }
    for (const auto& [key, allowed] : rules_.mayInclude) {
        EXPECT_TRUE(fs::exists(kSource / "src" / key)) << "the row " << key << " names nothing in src/";
        // An allowed name has to be a folder with at least one .h or .cpp directly in it. A single
        // file may be the key of a row but not an entry in one.
        for (const auto& a : allowed)
            EXPECT_TRUE(folders.count(a)) << "the row " << key << " allows " << a << ", which is no folder of src/";
    }
}

// The rows must stack: a folder that may include another, directly or through
// others, is never included back by it.
TEST_F(IncludeRules, TheRowsFormAnOrder) {
    // Depth-first search over the rows. With rows "a b", "b c" and "c a", the check of a's entry b
    // walks b, then c, and finds a, so it returns true. It is a std::function because the lambda
    // calls itself.
    std::function<bool(const std::string&, const std::string&, std::set<std::string>&)> reaches =
        [&](const std::string& from, const std::string& to, std::set<std::string>& seen) {
            auto it = rules_.mayInclude.find(from);
            // A name without a row leads nowhere. The seen set ends the walk on a loop that does
            // not pass through the target, which would otherwise recurse forever.
            if (it == rules_.mayInclude.end() || !seen.insert(from).second) return false;
            for (const auto& next : it->second)
                if (next == to || reaches(next, to, seen)) return true;
            return false;
        };
    for (const auto& [key, allowed] : rules_.mayInclude)
        for (const auto& a : allowed) {
            // Each pair needs a fresh set: names left from an earlier search would cut off paths
            // to a different target. A row that lists its own key fails as well, since the search
            // meets the key at once.
            std::set<std::string> seen;
            EXPECT_FALSE(reaches(a, key, seen)) << key << " may include " << a << ", which may include it back";
        }
}

TEST_F(IncludeRules, NoIncludeRunsAgainstTheLayers) {
    std::ostringstream faults;
    for (const auto& f : files_) {
        std::string key;
        const auto* allowed = rowOf(rules_, f, key);
        // A file without a row is already reported by the first test, so it is skipped here.
        if (!allowed) continue;
        for (const auto& inc : f.includes) {
            if (!inc.quoted) continue;
            // The folder must match exactly: "platform/physics/Body.h" needs platform/physics in
            // the row, and platform alone does not cover it. A bare "Timer.h" yields an empty
            // folder, so files in folders have to write their includes from src/ down.
            const auto target = fs::path(inc.target).parent_path().generic_string();
            if (target == f.folder || allowed->count(target)) continue;
            faults << "  src/" << f.path << ":" << inc.line << " includes " << inc.target << " (" << key
                   << " may not include " << target << ")\n";
        }
    }
    EXPECT_TRUE(faults.str().empty()) << "includes against docs/ARCHITECTURE.md:\n" << faults.str();
}

TEST_F(IncludeRules, LibrariesStayInTheirFolders) {
    std::ostringstream faults;
    for (const auto& f : files_)
        for (const auto& inc : f.includes) {
            if (inc.quoted) continue;
            for (const auto& lib : rules_.libraries) {
                // A prefix matches at the start only: nlohmann/ covers nlohmann/json.hpp but not
                // other/nlohmann/json.hpp.
                bool matches = std::any_of(lib.prefixes.begin(), lib.prefixes.end(),
                                           [&](const std::string& p) { return inc.target.rfind(p, 0) == 0; });
                // The folders are never empty, because they are cut from a non-empty word, so
                // begin() can be read. The message names just the alphabetically first of them.
                if (matches && !lib.folders.count(f.folder))
                    faults << "  src/" << f.path << ":" << inc.line << " includes <" << inc.target << "> ("
                           << lib.name << " belongs to " << *lib.folders.begin() << ")\n";
            }
        }
    EXPECT_TRUE(faults.str().empty()) << "libraries outside their folders:\n" << faults.str();
}

// A circle of includes between files, found by a walk that remembers the
// files on its current path.
TEST_F(IncludeRules, NoCircleBetweenFiles) {
    std::map<std::string, std::vector<std::string>> edges;
    std::set<std::string> known;
    // The set has to be complete before the edges are built, since a quoted include becomes an
    // edge only if it names a scanned file by its path from src/.
    for (const auto& f : files_) known.insert(f.path);
    for (const auto& f : files_)
        for (const auto& inc : f.includes)
            if (inc.quoted && known.count(inc.target)) edges[f.path].push_back(inc.target);

    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::string circle;
    // With a including b, b including c and c including a, the path is a, b, c when c's include of
    // a is met. As a is in state 1, the text becomes "a -> b -> c -> a".
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        // The lookup may add an empty entry while outer calls still loop over theirs. std::map
        // keeps references to its elements valid on insertion; a container that moves its elements
        // would break those loops.
        for (const auto& next : edges[node]) {
            // One circle is enough: stopping here keeps a second one from being appended to the
            // same text.
            if (!circle.empty()) break;
            if (state[next] == 1) {
                auto from = std::find(path.begin(), path.end(), next);
                for (auto it = from; it != path.end(); ++it) circle += *it + " -> ";
                circle += next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        // A finished file is not walked again, so shared headers cost one visit however many files
        // include them.
        state[node] = 2;
    };
    for (const auto& f : files_)
        if (circle.empty() && state[f.path] == 0) visit(f.path);
    EXPECT_TRUE(circle.empty()) << "include circle: " << circle;
}

}  // namespace
