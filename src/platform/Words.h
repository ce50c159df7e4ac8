#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Catalogue.h"

namespace tp {

class Object;

// Marks a text kept in a field or a table for translation where it is shown;
// it returns its argument unchanged.
constexpr const char* phrase(const char* id) { return id; }

// The language the player reads: every text the game shows goes through
// here. The English texts are the ids; English needs no catalogue. Numbers,
// decimals and percentages are written the way the language writes them.
class Words {
public:
    using Args = std::initializer_list<std::pair<std::string_view, std::string>>;

    // Compiled catalogues live in DIR/<language>/LC_MESSAGES/trailpark.mo.
    void setDirectory(std::filesystem::path dir) { dir_ = std::move(dir); }
    const std::filesystem::path& directory() const { return dir_; }
    // "en" and every language with a catalogue in the directory, sorted.
    std::vector<std::string> available() const;
    // Switches to a language ("en" or empty: English). On failure the
    // language stays as it was and `error` says why.
    bool use(const std::string& language, std::string* error = nullptr);
    // A catalogue from elsewhere (tests, a phone's own store).
    void useCatalogue(const std::string& language, std::shared_ptr<const Catalogue> catalogue);
    const std::string& language() const { return language_; }

    std::string tr(std::string_view id) const;
    // The form for n of a text with a plural, {n} written as a number.
    std::string trn(std::string_view one, std::string_view many, long n) const;
    // tr, then each {name} replaced by its value.
    std::string trf(std::string_view id, Args args) const { return fill(tr(id), args); }
    static std::string fill(std::string pattern, Args args);

    std::string number(long n) const;
    std::string decimal(double v, int places) const;
    std::string percent(int p) const;

    // Translates every label and button of the tree: texts from scene data
    // are English and are shown through here when they enter the world.
    void translateTree(Object& root) const;
    // The same for a tree shown so far in `before`'s language.
    void retranslateTree(Object& root, const Words& before) const;

    // Which of `plural` forms the language uses for n.
    static int pluralForm(std::string_view language, long n);
    // The best of `available` for the wants, most wanted first (locale names
    // such as "de_DE.UTF-8", "pt_BR", "fr"); "en" when none fits.
    static std::string pick(const std::vector<std::string>& wants, const std::vector<std::string>& available);
    // The language's name in itself, for the settings.
    static std::string endonym(std::string_view language);

private:
    std::string idOf(const std::string& shown) const;

    std::filesystem::path dir_;
    std::string language_ = "en";
    std::shared_ptr<const Catalogue> catalogue_;
    std::unordered_map<std::string, std::string> reverse_;  // translation -> id
};

}  // namespace tp
