#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace tp::app {

// Where the compiled catalogues are: an installed game keeps them in
// share/locale beside its executable's bin/, a build tree in its locale/.
class LocaleDirectory {
public:
    static std::filesystem::path forThisProcess();
    // The languages the system asks for, most wanted first, from LANGUAGE
    // (ignored, as gettext does, while the locale is C), LC_ALL,
    // LC_MESSAGES and LANG.
    static std::vector<std::string> systemLanguages();
    // The same from given values (empty: unset), for tests.
    static std::vector<std::string> languagesFrom(const std::string& language, const std::string& lcAll,
                                                  const std::string& lcMessages, const std::string& lang);
};

}  // namespace tp::app
