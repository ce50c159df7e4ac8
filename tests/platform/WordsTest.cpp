/*
 * Checks translation and the writing of numbers for several languages. Most tests use a Words
 * object directly, with a catalogue held in memory or none at all, so the expected texts stand
 * beside the call. Others read catalogues from the build folder or feed the message file parser
 * broken bytes. The last test goes through the runtime's shared Words and checks that components
 * in a loaded scene follow a change of language.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "RuntimeFixture.h"
#include "platform/Button.h"
#include "platform/MoCatalogue.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Words.h"
#include "platform/World.h"

namespace {

// A catalogue made from a map: each id leads to its plural forms in order, and a text without a
// plural has just one.
class MapCatalogue : public tp::Catalogue {
public:
    explicit MapCatalogue(std::map<std::string, std::vector<std::string>> m) : m_(std::move(m)) {}
    const std::string* find(std::string_view id) const override { return findPlural(id, 0); }
    const std::string* findPlural(std::string_view id, int form) const override {
        auto it = m_.find(std::string(id));
        // Null stands for an unknown id or a form the entry lacks: with three forms, form 2 gives
        // the last and form 3 gives null. A negative form becomes a huge number in the cast and
        // ends the same way. The pointer leads into the map, so it must not outlive the catalogue.
        return it == m_.end() || size_t(form) >= it->second.size() ? nullptr : &it->second[size_t(form)];
    }
    void visit(const std::function<void(const std::string&, const std::string&)>& fn) const override {
        // Needs at least one form per entry and passes on only the first.
        for (const auto& [id, forms] : m_) fn(id, forms[0]);
    }

private:
    std::map<std::string, std::vector<std::string>> m_;
};

// Selects a language without any messages, so numbers and plural rules follow the language while
// texts stay as written in the source.
tp::Words speaking(const std::string& language) {
    tp::Words w;
    w.useCatalogue(language, nullptr);
    return w;
}

const std::string nbsp = "\u00a0";

TEST(WordsTest, NumbersDecimalsAndPercentagesAreWrittenTheLanguagesWay) {
    // Spanish and Russian leave 1500 ungrouped but group longer numbers, while French and
    // Brazilian Portuguese group it already; that is why Spanish has a row for each length. The
    // decimal column is always 1234.5 with two places, and the percent column always 125.
    struct Case {
        const char* language;
        long n;
        std::string number, decimal, percent;
    } cases[] = {
        {"en", 12000, "12000", "1234.50", "125%"},  // as the game always showed them
        {"de", 12000, "12.000", "1.234,50", "125" + nbsp + "%"},
        {"fr", 1500, "1" + nbsp + "500", "1" + nbsp + "234,50", "125" + nbsp + "%"},
        {"es", 1500, "1500", "1234,50", "125" + nbsp + "%"},
        {"es", 12000, "12.000", "1234,50", "125" + nbsp + "%"},
        {"pt_BR", 1500, "1.500", "1.234,50", "125%"},
        {"ru", 1500, "1500", "1234,50", "125" + nbsp + "%"},
        {"ru", -1234567, "-1" + nbsp + "234" + nbsp + "567", "1234,50", "125" + nbsp + "%"},
    };
    for (const auto& c : cases) {
        tp::Words w = speaking(c.language);
        EXPECT_EQ(w.number(c.n), c.number) << c.language;
        EXPECT_EQ(w.decimal(1234.5, 2), c.decimal) << c.language;
        EXPECT_EQ(w.percent(125), c.percent) << c.language;
    }
}

TEST(WordsTest, PluralFormsFollowEachLanguagesRule) {
    // Form counts from zero. French treats 0 as singular, English does not. Russian goes by the
    // last digits: 21 takes form 0 and 22 form 1, but 11 and 14 take form 2 although they end in 1
    // and 4.
    struct Case {
        const char* language;
        long n;
        int form;
    } cases[] = {
        {"en", 1, 0}, {"en", 0, 1}, {"de", 2, 1}, {"fr", 0, 0}, {"fr", 1, 0}, {"fr", 2, 1}, {"pt_BR", 1, 0},
        {"pt_BR", 2, 1}, {"ru", 1, 0}, {"ru", 21, 0}, {"ru", 11, 2}, {"ru", 3, 1}, {"ru", 14, 2}, {"ru", 22, 1},
        {"ru", 5, 2}, {"ru", 100, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(tp::Words::pluralForm(c.language, c.n), c.form) << c.language << " " << c.n;

    tp::Words ru;
    ru.useCatalogue("ru", std::make_shared<MapCatalogue>(std::map<std::string, std::vector<std::string>>{
                              {"{n} coin", {"{n} монета", "{n} монеты", "{n} монет"}}}));
    EXPECT_EQ(ru.trn("{n} coin", "{n} coins", 21), "21 монета");
    EXPECT_EQ(ru.trn("{n} coin", "{n} coins", 3), "3 монеты");
    // Here the count is also written the Russian way when it is filled in, so plural choice and
    // digit grouping are checked together.
    EXPECT_EQ(ru.trn("{n} coin", "{n} coins", 12000), "12" + nbsp + "000 монет");
    // With no catalogue the two English texts in the call serve as the forms.
    EXPECT_EQ(speaking("en").trn("{n} coin", "{n} coins", 1), "1 coin");
    EXPECT_EQ(speaking("en").trn("{n} coin", "{n} coins", 2), "2 coins");
}

TEST(WordsTest, TheSystemsWantsPickTheBestCatalogue) {
    std::vector<std::string> have{"en", "de", "en@pseudo", "pt_BR", "ru"};
    // The wants are taken in order, and the first that can be met wins: it_IT finds nothing and
    // gives way to ru_RU, which is met by ru. Encoding and region may be dropped to find a match,
    // but en@pseudo is matched in full when asked for. POSIX names no language, so the want after
    // it counts; with nothing left the answer is en.
    struct Case {
        std::vector<std::string> wants;
        const char* picked;
    } cases[] = {
        {{"de_DE.UTF-8"}, "de"},
        {{"de_AT@euro"}, "de"},
        {{"pt_PT.UTF-8"}, "pt_BR"},  // the language's other region rather than English
        {{"it_IT", "ru_RU.UTF-8"}, "ru"},
        {{"en_GB.UTF-8", "de"}, "en"},
        {{"C.UTF-8"}, "en"},
        {{"POSIX", "de"}, "de"},
        {{"en@pseudo"}, "en@pseudo"},
        {{}, "en"},
    };
    for (const auto& c : cases) EXPECT_EQ(tp::Words::pick(c.wants, have), c.picked);
}

TEST(WordsTest, ValuesFillTheirNamesWhereverTheTranslationPutsThem) {
    tp::Words de;
    de.useCatalogue("de", std::make_shared<MapCatalogue>(std::map<std::string, std::vector<std::string>>{
                              {"{key} is already {control}", {"„{control}“ hat schon {key}"}}}));
    // The source text names the key first and the translation names the control first, so values
    // have to be placed by name and not by position.
    EXPECT_EQ(de.trf("{key} is already {control}", {{"key", "W"}, {"control", "Gas"}}), "„Gas“ hat schon W");
    EXPECT_EQ(de.tr("Not in the catalogue"), "Not in the catalogue");
    EXPECT_EQ(tp::Words::fill("{a}{a} {b}", {{"a", "{b}"}, {"b", "x"}}), "{b}{b} x") << "a value is never filled again";
}

TEST(WordsTest, AnUnknownOrUnsafeLanguageLeavesTheLanguageAsItWas) {
    tp::Words w;
    // These are the catalogues in the build folder, which must exist before this test runs.
    w.setDirectory(std::string(TRAILPARK_BINARY_DIR) + "/locale");
    std::string error;
    EXPECT_FALSE(w.use("../de", &error));
    EXPECT_NE(error.find("not a language name"), std::string::npos);
    EXPECT_FALSE(w.use("xx", &error));
    EXPECT_EQ(w.language(), "en");
    ASSERT_TRUE(w.use("de", &error)) << error;
    EXPECT_EQ(w.tr("PLAY"), "SPIELEN");
    // Repeats the refusal after a successful switch: the language must stay German, with its
    // messages still loaded, and not drop back to English.
    EXPECT_FALSE(w.use("xx", &error));
    EXPECT_EQ(w.language(), "de");
    EXPECT_EQ(w.tr("PLAY"), "SPIELEN");
    auto all = w.available();
    for (const char* l : {"en", "de", "fr", "es", "pt_BR", "ru", "en@pseudo"})
        EXPECT_NE(std::find(all.begin(), all.end(), l), all.end()) << l;
}

TEST(WordsTest, AMessageFileThatIsNotOneIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(tp::MoCatalogue::parse("short", &error));
    EXPECT_NE(error.find("too short"), std::string::npos);
    // 64 bytes are enough for a header, so the parser gets past the length check and stops at the
    // magic number.
    EXPECT_FALSE(tp::MoCatalogue::parse(std::string(64, 'x'), &error));
    EXPECT_NE(error.find("magic"), std::string::npos);
    // A good header whose table points past the end of the file.
    std::string bytes(28, '\0');
    // The header takes 28 bytes, and each table entry takes 8: a length and an offset. With one
    // entry, the table of ids would fill bytes 28 to 35 and the table of translations 36 to 43,
    // both past the end of a 28-byte file.
    const uint32_t magic = 0x950412de, count = 1, ids = 28, strs = 36;
    std::memcpy(&bytes[0], &magic, 4);
    std::memcpy(&bytes[8], &count, 4);
    std::memcpy(&bytes[12], &ids, 4);
    std::memcpy(&bytes[16], &strs, 4);
    EXPECT_FALSE(tp::MoCatalogue::parse(bytes, &error));
    EXPECT_NE(error.find("outside the file"), std::string::npos);
}

class WordsOnScreenTest : public RuntimeTest {};

TEST_F(WordsOnScreenTest, SceneTextsAreShownTranslatedAndChangeWithTheLanguage) {
    auto de = std::make_shared<MapCatalogue>(std::map<std::string, std::vector<std::string>>{
        {"PLAY", {"SPIELEN"}}, {"Settings", {"Einstellungen"}}});
    // Set before the scene is loaded, since the first check is that texts come up translated
    // without a later switch.
    rt->services().words().useCatalogue("de", de);
    ASSERT_FALSE(loadText(R"({"objects": [{"name": "Canvas", "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "Settings"}]},
        {"name": "Play", "components": [{"type": "Button", "label": "PLAY"}]},
        {"name": "Count", "components": [{"type": "Text", "text": "12"}]}]}]})"));
    // These pointers are used again after each switch, so a switch must change the texts in place
    // and keep the components alive.
    auto* title = rt->world().findPath("Canvas/Title")->findComponent<tp::Text>();
    auto* play = rt->world().findPath("Canvas/Play")->findComponent<tp::Button>();
    EXPECT_EQ(title->text, "Einstellungen");
    EXPECT_EQ(play->label, "SPIELEN");

    // Back to English: what is on screen is read back to its id.
    rt->services().words().setDirectory(std::string(TRAILPARK_BINARY_DIR) + "/locale");
    ASSERT_TRUE(rt->world().switchLanguage("en"));
    EXPECT_EQ(title->text, "Settings");
    EXPECT_EQ(play->label, "PLAY");
    // The French text comes from the catalogue folder, while the German ones came from the map
    // above.
    ASSERT_TRUE(rt->world().switchLanguage("fr"));
    EXPECT_EQ(play->label, "JOUER");
    // The catalogue has no entry for "12", so it must come through the language changes untouched.
    EXPECT_EQ(rt->world().findPath("Canvas/Count")->findComponent<tp::Text>()->text, "12");
}

}  // namespace
