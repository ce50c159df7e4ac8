/*
 * Finds the folder of compiled translations for the running executable and works out which
 * languages the environment asks for. The two halves are independent: a caller takes the folder
 * from one and matches the list from the other against what is there.
 */
#include "app/LocaleDirectory.h"

#include <cstdlib>
#include <system_error>

#ifndef TRAILPARK_INSTALLED_LOCALE
#define TRAILPARK_INSTALLED_LOCALE "../share/locale"
#endif

namespace tp::app {
namespace fs = std::filesystem;

namespace {
// A folder counts only if some language in it has the game's own catalogue, so an unrelated or
// empty locale folder is not chosen.
bool holdsCatalogues(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return false;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (fs::is_regular_file(e.path() / "LC_MESSAGES" / "trailpark.mo", ec)) return true;
    return false;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

fs::path LocaleDirectory::forThisProcess() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // With the default setting, /usr/bin/trailpark leads to /usr/share/locale once the ".." is
        // folded away.
        fs::path installed = (exe.parent_path() / TRAILPARK_INSTALLED_LOCALE).lexically_normal();
        if (holdsCatalogues(installed)) return installed;
        // A build tree compiles its catalogues beside the executable.
        if (holdsCatalogues(exe.parent_path() / "locale")) return exe.parent_path() / "locale";
    }
    // The last resort is relative to the working directory and is not checked.
    return "locale";
}

std::vector<std::string> LocaleDirectory::languagesFrom(const std::string& language, const std::string& lcAll,
                                                        const std::string& lcMessages, const std::string& lang) {
    // The first non-empty value decides: LC_ALL, then LC_MESSAGES, then LANG.
    std::string locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    std::vector<std::string> out;
    bool plainC = locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
    if (!plainC) {
        size_t start = 0;
        while (start <= language.size() && !language.empty()) {
            size_t colon = language.find(':', start);
            std::string one = language.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!one.empty()) out.push_back(one);
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    // The locale comes after the LANGUAGE entries: "de:fr" with LANG=de_AT.UTF-8 gives de, fr,
    // de_AT.UTF-8.
    if (!locale.empty()) out.push_back(locale);
    return out;
}

std::vector<std::string> LocaleDirectory::systemLanguages() {
    return languagesFrom(env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}

}  // namespace tp::app
