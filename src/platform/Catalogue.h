#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tp {

// Where translated texts come from: one language's messages, looked up by the
// English text they translate. A phone build can put its own source behind it.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    // The translation of id, or null when the catalogue has none.
    virtual const std::string* find(std::string_view id) const = 0;
    // Form `form` of a text with a plural (ids of the singular; the language's
    // rule picks the form), or null.
    virtual const std::string* findPlural(std::string_view singular, int form) const = 0;
    // Every id with its (first) translation, to find the id of a shown text.
    virtual void visit(const std::function<void(const std::string& id, const std::string& text)>& fn) const = 0;
};

}  // namespace tp
