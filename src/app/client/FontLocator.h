#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tp::client {

// Finds the UI typeface on a desktop by family through fontconfig, whatever
// the distribution's folder layout: the first family of the chain that is
// installed in bold and draws every character asked for.
class FontLocator {
public:
    static const std::vector<std::string>& uiFamilies();
    // The font file, or nothing when no family of the chain fits.
    static std::optional<std::string> find(const std::vector<std::string>& families, const std::u32string& mustDraw);
};

}  // namespace tp::client
