#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Catalogue.h"

namespace tp {

// A catalogue read from a compiled message file (the binary form that msgfmt
// writes). Read whole into memory, so nothing depends on the system's
// installed locales and every run looks texts up the same way.
class MoCatalogue : public Catalogue {
public:
    // Null with a message in `error` when the bytes are not a message file.
    static std::unique_ptr<MoCatalogue> parse(const std::string& bytes, std::string* error = nullptr);
    static std::unique_ptr<MoCatalogue> read(const std::filesystem::path& file, std::string* error = nullptr);

    const std::string* find(std::string_view id) const override;
    const std::string* findPlural(std::string_view singular, int form) const override;
    void visit(const std::function<void(const std::string&, const std::string&)>& fn) const override;
    size_t size() const { return messages_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Singular id -> its forms (one for a text without a plural).
    std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> messages_;
};

}  // namespace tp
