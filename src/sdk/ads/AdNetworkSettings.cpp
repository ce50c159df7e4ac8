/*
 * Turns settings text into per-format network settings. applyAll cuts the text at semicolons and
 * hands each group to apply, which splits it into words, picks the target formats from the first
 * and passes every later KEY=VALUE pair to applyKey. Both work on a copy of the settings and
 * assign it back only after the last part has parsed, so an error leaves the object as it was.
 */
#include "sdk/ads/AdNetworkSettings.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace tp::ads {
namespace {

// These two lists serve only the error messages; a format or key added to the parsing must be
// added here by hand.
constexpr const char* kFormatList = "banner, mrec, interstitial, rewarded, rewarded_interstitial, app_open or all";
constexpr const char* kKeyList = "fill, latency, show, watch, reward";

// The words are views into text, so they are valid only while the caller's buffer lives.
std::vector<std::string_view> splitBlanks(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Finite numbers only: "nan" or "inf" must not slip into a timer.
std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end test is what rejects "3s"
    // instead of reading it as 3.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Sets one key on `s`, or says what is wrong with the pair.
std::optional<std::string> applyKey(FormatSettings& s, std::string_view key, std::string_view value) {
    std::string pair = quoted(std::string(key) + "=" + std::string(value));
    if (key == "fill") {
        auto v = parseNumber(value);
        if (!v || *v < 0 || *v > 1) return pair + ": fill is a number from 0 to 1";
        s.fill = *v;
    } else if (key == "latency") {
        auto v = parseNumber(value);
        if (!v || *v < 0) return pair + ": latency is a number of seconds, 0 or more";
        s.latency = *v;
    } else if (key == "show") {
        if (value != "ok" && value != "fail" && value != "refuse") return pair + ": show is ok, fail or refuse";
        // Both flags are written each time, so show=ok clears an earlier fail or refuse and the
        // two are never set together here.
        s.showFails = value == "fail";
        s.showRefused = value == "refuse";
    } else if (key == "watch") {
        if (value == "never") {
            s.watch.reset();
        } else {
            auto v = parseNumber(value);
            if (!v || *v < 0) return pair + ": watch is a number of seconds, 0 or more, or never";
            s.watch = *v;
        }
    } else if (key == "reward") {
        if (value == "earn") s.earnReward = true;
        else if (value == "skip") s.earnReward = false;
        else return pair + ": reward is earn or skip";
    } else {
        return "unknown key " + quoted(key) + " (keys: " + kKeyList + ")";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AdNetworkSettings::apply(std::string_view group) {
    auto words = splitBlanks(group);
    if (words.empty()) return std::string("ad settings: expected FORMAT KEY=VALUE...");
    auto where = [&](const std::string& what) { return "ad settings " + quoted(group) + ": " + what; };

    std::vector<AdFormat> targets;
    if (words[0] == "all") {
        targets.assign(kAllFormats.begin(), kAllFormats.end());
    } else if (auto f = parseFormat(words[0])) {
        targets.push_back(*f);
    } else {
        return where("unknown format " + quoted(words[0]) + " (formats: " + kFormatList + ")");
    }
    if (words.size() == 1) return where("no KEY=VALUE after " + quoted(words[0]));

    // Starts from the current values, so keys the group does not name keep their settings.
    AdNetworkSettings next = *this;
    for (size_t i = 1; i < words.size(); ++i) {
        // Splits at the first '='. "=1" is refused for its missing key, while "fill=" passes on an
        // empty value that applyKey rejects.
        auto eq = words[i].find('=');
        if (eq == std::string_view::npos || eq == 0)
            return where("expected KEY=VALUE, got " + quoted(words[i]));
        auto key = words[i].substr(0, eq);
        auto value = words[i].substr(eq + 1);
        for (AdFormat f : targets)
            if (auto err = applyKey(next[f], key, value)) return where(*err);
    }
    *this = next;
    return std::nullopt;
}

std::optional<std::string> AdNetworkSettings::applyAll(std::string_view groups) {
    // Groups build on each other from left to right: "all fill=0;rewarded fill=1" leaves only
    // rewarded filling.
    AdNetworkSettings next = *this;
    size_t start = 0;
    // start may equal the size after a trailing ';', which yields one last empty group; the step
    // past the end then stops the loop.
    while (start <= groups.size()) {
        size_t end = groups.find(';', start);
        if (end == std::string_view::npos) end = groups.size();
        auto group = groups.substr(start, end - start);
        // Blank groups are skipped here because apply reports them as an error.
        if (!splitBlanks(group).empty())
            if (auto err = next.apply(group)) return err;
        start = end + 1;
    }
    *this = next;
    return std::nullopt;
}

}  // namespace tp::ads
