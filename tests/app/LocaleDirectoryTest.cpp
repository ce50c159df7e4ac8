/*
 * Checks how LANGUAGE, LC_ALL, LC_MESSAGES and LANG become one ordered list of languages. The
 * first of the last three that is set gives the locale. The entries of LANGUAGE go before it,
 * unless that locale is C or C.UTF-8.
 */
#include <gtest/gtest.h>

#include "app/LocaleDirectory.h"

namespace tp::app {
namespace {

TEST(LocaleDirectoryTest, TheSystemsLanguagesComeInGettextsOrder) {
    struct Case {
        const char *language, *lcAll, *lcMessages, *lang;
        std::vector<std::string> wants;
    } cases[] = {
        {"", "", "", "de_DE.UTF-8", {"de_DE.UTF-8"}},
        {"fr:de", "", "", "en_US.UTF-8", {"fr", "de", "en_US.UTF-8"}},
        {"", "ru_RU.UTF-8", "es_ES", "de_DE", {"ru_RU.UTF-8"}},  // LC_ALL wins
        {"", "", "es_ES", "de_DE", {"es_ES"}},
        {"de", "C", "", "", {"C"}},        // a C locale turns LANGUAGE off
        {"de", "", "", "C.UTF-8", {"C.UTF-8"}},
        {"pt_BR::", "", "", "pt_PT", {"pt_BR", "pt_PT"}},
        {"", "", "", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleDirectory::languagesFrom(c.language, c.lcAll, c.lcMessages, c.lang), c.wants) << c.language << "|" << c.lang;
}

}  // namespace
}  // namespace tp::app
