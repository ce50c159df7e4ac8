/*
 * Turns the bytes of a compiled message file into a map from message id to translated forms, then
 * answers lookups from that map. read loads the file and passes its bytes to parse, which checks
 * the magic number, settles the byte order and copies out each pair of strings. One entry out of
 * bounds rejects the whole file, so callers get a complete catalogue or null.
 */
#include "platform/MoCatalogue.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tp {

namespace {
constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

// Reverses the four bytes: 0x950412de becomes 0xde120495.
uint32_t swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}
}  // namespace

std::unique_ptr<MoCatalogue> MoCatalogue::parse(const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<MoCatalogue> {
        if (error) *error = why;
        return nullptr;
    };
    // With 28 bytes present, the header words read below at 0, 8, 12 and 16 cannot fail, so their
    // results go unchecked.
    if (bytes.size() < 28) return fail("too short for a message file");
    bool swapped = false;
    auto word = [&](size_t at, uint32_t& out) {
        if (at + 4 > bytes.size()) return false;
        std::memcpy(&out, bytes.data() + at, 4);
        if (swapped) out = swap32(out);
        return true;
    };
    uint32_t magic = 0;
    word(0, magic);
    // The magic number itself is read unswapped; once this flag is set, word reverses each later
    // value.
    if (magic == kMagicSwapped) swapped = true;
    else if (magic != kMagic) return fail("not a message file (bad magic number)");
    uint32_t count = 0, ids = 0, strs = 0;
    word(8, count);
    word(12, ids);
    word(16, strs);
    auto text = [&](uint32_t table, uint32_t i, std::string& out) {
        // A table slot is 8 bytes, length then offset: with the table at 28, entry 2 has its
        // length at 44 and its offset at 48. The terms are widened to size_t first, so a 64-bit
        // build cannot wrap at 32 bits and pass the bounds check.
        uint32_t len = 0, off = 0;
        if (!word(size_t(table) + 8 * size_t(i), len) || !word(size_t(table) + 8 * size_t(i) + 4, off)) return false;
        if (size_t(off) + len > bytes.size()) return false;
        out.assign(bytes, off, len);
        return true;
    };
    auto cat = std::unique_ptr<MoCatalogue>(new MoCatalogue);
    for (uint32_t i = 0; i < count; ++i) {
        std::string id, str;
        if (!text(ids, i, id) || !text(strs, i, str)) return fail("entry " + std::to_string(i) + " lies outside the file");
        if (id.empty()) continue;  // the header
        // A plural entry holds "singular\0plural" and its forms, each ended by \0.
        std::string singular = id.substr(0, id.find('\0'));
        if (id.find('\0') != std::string::npos && singular.empty()) continue;
        std::vector<std::string> forms;
        size_t start = 0;
        while (true) {
            // "a\0b" splits into "a" and "b"; a text without a NUL gives one form.
            size_t nul = str.find('\0', start);
            forms.push_back(str.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
            if (nul == std::string::npos) break;
            start = nul + 1;
        }
        // msgfmt leaves untranslated entries out; an empty form is not a translation.
        if (forms.empty() || forms[0].empty()) continue;
        // A message with context ("ctx\4id") is kept under its whole key.
        cat->messages_[singular] = std::move(forms);
    }
    return cat;
}

std::unique_ptr<MoCatalogue> MoCatalogue::read(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + file.string();
        return nullptr;
    }
    std::ostringstream all;
    all << in.rdbuf();
    std::string why;
    auto cat = parse(all.str(), &why);
    if (!cat && error) *error = file.string() + ": " + why;
    return cat;
}

const std::string* MoCatalogue::find(std::string_view id) const {
    auto it = messages_.find(id);
    // parse stores no entry without a form, so index 0 exists.
    return it == messages_.end() ? nullptr : &it->second[0];
}

const std::string* MoCatalogue::findPlural(std::string_view singular, int form) const {
    auto it = messages_.find(singular);
    // A form out of range gives null; it does not fall back to form 0.
    if (it == messages_.end() || form < 0 || size_t(form) >= it->second.size()) return nullptr;
    return &it->second[size_t(form)];
}

void MoCatalogue::visit(const std::function<void(const std::string&, const std::string&)>& fn) const {
    for (const auto& [id, forms] : messages_) fn(id, forms[0]);
}

}  // namespace tp
