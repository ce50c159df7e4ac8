/*
 * Looks up texts by their English id in the current catalogue and writes numbers the way the
 * current language does. use() checks a language name, reads its catalogue and passes it to
 * useCatalogue, which also refills the map from translation back to id. tr and trn read the
 * catalogue and fall back to the English they were given; translateTree rewrites widgets from ids,
 * while retranslateTree first needs the old language's reverse map to get back to them. pick
 * chooses among the available languages and does not switch.
 */
#include "platform/Words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/Button.h"
#include "platform/MoCatalogue.h"
#include "platform/Object.h"
#include "platform/Text.h"

namespace tp {

namespace {
constexpr const char* kDomain = "trailpark.mo";
constexpr const char* kNoBreakSpace = "\u00a0";

// Cuts at the first "_" or "@": "pt_BR" gives "pt", "en@pseudo" gives "en". With neither, find
// gives npos and the whole name stays.
std::string base(std::string_view language) { return std::string(language.substr(0, language.find_first_of("_@"))); }

// How each language writes numbers: the thousands separator and from how
// many digits it is used, the decimal mark, and the space before a percent sign.
struct NumberStyle {
    const char* group = "";
    // Digits in the whole part before separators start: with 5, Spanish keeps 1234 plain and
    // writes 12.345. An empty group turns grouping off whatever this says.
    int groupFrom = 0;
    const char* decimalMark = ".";
    const char* percentSpace = "";
};

NumberStyle styleOf(std::string_view language) {
    std::string b = base(language);
    if (b == "de") return {".", 4, ",", kNoBreakSpace};
    if (b == "fr") return {kNoBreakSpace, 4, ",", kNoBreakSpace};
    if (b == "es") return {".", 5, ",", kNoBreakSpace};
    if (b == "pt") return {".", 4, ",", ""};
    if (b == "ru") return {kNoBreakSpace, 5, ",", kNoBreakSpace};
    // English keeps its numbers plain, as the game has always shown them.
    return {};
}

// Takes bare digits; a sign would be counted as a digit, so callers add it afterwards.
std::string grouped(const std::string& digits, const NumberStyle& s) {
    if (!*s.group || int(digits.size()) < s.groupFrom) return digits;
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes where the digits left are a multiple of three: in "1234567" at i = 1 (6
        // left) and i = 4 (3 left), giving 1.234.567 in German. The i > 0 test keeps "123456" from
        // starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += s.group;
        out += digits[i];
    }
    return out;
}
}  // namespace

std::vector<std::string> Words::available() const {
    std::vector<std::string> out{"en"};
    std::error_code ec;
    if (!dir_.empty() && std::filesystem::is_directory(dir_, ec))
        for (const auto& e : std::filesystem::directory_iterator(dir_, ec))
            if (std::filesystem::is_regular_file(e.path() / "LC_MESSAGES" / kDomain, ec))
                out.push_back(e.path().filename().string());
    // "en" stays first; only what follows is sorted.
    std::sort(out.begin() + 1, out.end());
    return out;
}

bool Words::use(const std::string& language, std::string* error) {
    if (language.empty() || language == "en") {
        useCatalogue("en", nullptr);
        return true;
    }
    // A language name names a folder: nothing that could climb out of it.
    bool plain = std::all_of(language.begin(), language.end(), [](char c) {
        // The cast matters: isalnum is undefined for a negative char, which a UTF-8 byte can be.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '-';
    });
    if (!plain) {
        if (error) *error = "'" + language + "' is not a language name";
        return false;
    }
    std::string why;
    auto cat = MoCatalogue::read(dir_ / language / "LC_MESSAGES" / kDomain, &why);
    if (!cat) {
        if (error) *error = "no catalogue for '" + language + "' (" + why + ")";
        return false;
    }
    // The first change of state in this branch, so a refused name or an unreadable catalogue
    // leaves language, catalogue and reverse map as they were.
    useCatalogue(language, std::shared_ptr<const Catalogue>(std::move(cat)));
    return true;
}

void Words::useCatalogue(const std::string& language, std::shared_ptr<const Catalogue> catalogue) {
    language_ = language.empty() ? "en" : language;
    catalogue_ = std::move(catalogue);
    // The map belongs to the old catalogue. emplace keeps the first id when two ids share a
    // translation, so that text always leads back to the id visited first.
    reverse_.clear();
    if (catalogue_) catalogue_->visit([&](const std::string& id, const std::string& text) { reverse_.emplace(text, id); });
}

std::string Words::tr(std::string_view id) const {
    if (catalogue_)
        if (const std::string* t = catalogue_->find(id)) return *t;
    return std::string(id);
}

// Plurals are stored under the singular text. A missing or empty form falls back to English, where
// only exactly 1 takes `one`; 0 and -1 take `many`.
std::string Words::trn(std::string_view one, std::string_view many, long n) const {
    std::string pattern;
    if (catalogue_)
        if (const std::string* t = catalogue_->findPlural(one, pluralForm(language_, n))) pattern = *t;
    if (pattern.empty()) pattern = std::string(n == 1 ? one : many);
    return fill(pattern, {{"n", number(n)}});
}

// One pass: a value that holds braces is never read as a name.
std::string Words::fill(std::string pattern, Args args) {
    std::string out;
    size_t at = 0;
    while (at < pattern.size()) {
        size_t open = pattern.find('{', at), close = open == std::string::npos ? open : pattern.find('}', open);
        // A brace that is never closed ends the loop, and the text from `at` on is copied as it
        // stands.
        if (close == std::string::npos) break;
        out.append(pattern, at, open - at);
        std::string_view name(pattern.data() + open + 1, close - open - 1);
        const std::string* value = nullptr;
        for (const auto& [n, v] : args)
            if (n == name) value = &v;
        // An unknown name stays visible with its braces: "{n} of {max}" given only n = 3 becomes
        // "3 of {max}".
        if (value) out += *value;
        else out.append(pattern, open, close - open + 1);
        at = close + 1;
    }
    out.append(pattern, std::min(at, pattern.size()), std::string::npos);
    return out;
}

std::string Words::number(long n) const {
    std::string digits = std::to_string(n < 0 ? -(long long)n : (long long)n);
    return (n < 0 ? "-" : "") + grouped(digits, styleOf(language_));
}

std::string Words::decimal(double v, int places) const {
    char buf[64];
    // Formats the size without the sign, so grouping sees digits only. The split below and stod
    // count on a point as decimal mark, which the C numeric locale gives. 1234.5 with one place
    // becomes "1.234,5" in German; with no places there is no mark at all.
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, places), std::abs(v));
    std::string s = buf;
    size_t dot = s.find('.');
    NumberStyle st = styleOf(language_);
    std::string whole = grouped(s.substr(0, dot), st);
    // The sign is decided on the rounded text: -0.04 with one place reads "0.0", not "-0.0".
    std::string out = (v < 0 && std::stod(s) != 0 ? "-" : "") + whole;
    if (dot != std::string::npos) out += st.decimalMark + s.substr(dot + 1);
    return out;
}

std::string Words::percent(int p) const { return number(p) + styleOf(language_).percentSpace + "%"; }

namespace {
// Hands fn a reference to each text so it can rewrite it in place, going down through children
// whether they are shown or not.
template <class Fn>
void eachWidget(Object& o, Fn&& fn) {
    for (const auto& c : o.components()) {
        if (auto* t = dynamic_cast<Text*>(c.get())) fn(t->text);
        else if (auto* b = dynamic_cast<Button*>(c.get())) fn(b->label);
    }
    for (const auto& ch : o.children()) eachWidget(*ch, fn);
}
}  // namespace

void Words::translateTree(Object& root) const {
    if (!catalogue_) return;
    eachWidget(root, [&](std::string& s) {
        // In a gettext catalogue the empty id names the header entry, so an empty label must not
        // be looked up.
        if (!s.empty()) s = tr(s);
    });
}

// Unlike translateTree this also runs without a catalogue: going back to English needs the step
// from translation to id, and tr then returns the id. A text `before` does not know is taken as an
// id itself.
void Words::retranslateTree(Object& root, const Words& before) const {
    eachWidget(root, [&](std::string& s) {
        if (!s.empty()) s = tr(before.idOf(s));
    });
}

std::string Words::idOf(const std::string& shown) const {
    auto it = reverse_.find(shown);
    return it == reverse_.end() ? shown : it->second;
}

// The result indexes the catalogue's plural forms, so it must agree with their order there.
// Russian: 1 and 21 give 0; 2 to 4 and 22 give 1; 5, 11 to 14 and 112 give 2.
int Words::pluralForm(std::string_view language, long n) {
    std::string b = base(language);
    n = n < 0 ? -n : n;
    if (b == "ru") {
        if (n % 10 == 1 && n % 100 != 11) return 0;
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) return 1;
        return 2;
    }
    // French and Brazilian Portuguese count 0 as singular; plain "pt" falls through to the rule
    // below, where 0 is plural.
    if (b == "fr" || (b == "pt" && language == "pt_BR")) return n > 1 ? 1 : 0;
    return n == 1 ? 0 : 1;
}

std::string Words::pick(const std::vector<std::string>& wants, const std::vector<std::string>& available) {
    auto has = [&](const std::string& l) { return std::find(available.begin(), available.end(), l) != available.end(); };
    // Each want is tried from its narrowest form to its widest before the next one gets a turn.
    for (const std::string& want : wants) {
        // "de_DE.UTF-8@euro" -> "de_DE" and "de"; "C" and "POSIX" ask for nothing.
        std::string name = want.substr(0, want.find_first_of(".@"));
        size_t at = want.find('@');
        std::string modifier = at == std::string::npos ? "" : want.substr(at);
        if (name.empty() || name == "C" || name == "POSIX") continue;
        if (!modifier.empty() && has(name + modifier)) return name + modifier;
        if (has(name)) return name;
        std::string lang = name.substr(0, name.find('_'));
        // English needs no catalogue, so wanting it settles the search even if `available` does
        // not list it and later wants would fit.
        if (lang == "en") return "en";
        if (has(lang)) return lang;
        // A region the game has no catalogue for reads the language's other
        // region rather than English (pt_PT reads pt_BR).
        for (const auto& a : available)
            if (a.rfind(lang + "_", 0) == 0 && a.find('@') == std::string::npos) return a;
    }
    return "en";
}

std::string Words::endonym(std::string_view language) {
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"},          {"de", "Deutsch"}, {"fr", "Français"},         {"es", "Español"},
        {"pt_BR", "Português (Brasil)"}, {"ru", "Русский"}, {"en@pseudo", "Ƥšéûðö"},
    };
    for (auto [code, name] : names)
        if (language == code) return name;
    // Codes must match in full: "pt" alone is not in the table and comes back as "pt".
    return std::string(language);
}

}  // namespace tp
