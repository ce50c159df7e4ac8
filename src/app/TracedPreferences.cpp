/*
 * Wraps another preferences store and writes a log of its contents at opening and of every change
 * passed through it. Each change takes a number, is announced, handed to the inner store and then
 * confirmed under the same number. A begin without its done therefore marks a call that had not
 * returned when the process ended.
 */
#include "app/TracedPreferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace tp::app {

TracedPreferences::TracedPreferences(std::unique_ptr<PreferencesStore> inner, const std::filesystem::path& traceFile)
    : inner_(std::move(inner)) {
    fd_ = ::open(traceFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    // Without a trace file the store keeps working: fd_ stays negative, line() does nothing and
    // writes still reach the inner store.
    if (fd_ < 0) {
        Log::error("preferences trace " + traceFile.string() + " cannot be opened: " + std::strerror(errno));
        return;
    }
    line("open " + std::to_string(::getpid()));
    auto keys = inner_->keys();
    for (auto& k : keys) {
        auto v = inner_->read(k);
        if (!v) continue;
        // The letter keeps types apart, so the number 5 and the text "5" give different lines.
        if (auto* i = std::get_if<int32_t>(&*v)) line("have " + escape(k) + " i " + std::to_string(*i));
        else line("have " + escape(k) + " s " + escape(std::get<std::string>(*v)));
    }
    line("opened " + std::to_string(keys.size()));
}

TracedPreferences::~TracedPreferences() {
    if (fd_ >= 0) ::close(fd_);
}

// Keeps every token free of blanks and line breaks, so a line can be split at its spaces. The
// backslash is escaped too, or a literal "\s" would read like a space: "a b" becomes "a\sb".
std::string TracedPreferences::escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ' ': out += "\\s"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    // An empty token would vanish between the blanks of the line.
    return out.empty() ? "\\e" : out;
}

void TracedPreferences::line(const std::string& text) {
    if (fd_ < 0) return;
    // The line break is joined to the text first so that one write call carries the whole line.
    std::string l = text + "\n";
    if (::write(fd_, l.data(), l.size()) != ssize_t(l.size()))
        Log::warning(std::string("preferences trace: a line was not written: ") + std::strerror(errno));
}

void TracedPreferences::setInt(std::string_view key, int32_t value) {
    // The number is held in a local so that both lines carry the same one.
    long long n = ++seq_;
    line("begin " + std::to_string(n) + " set " + escape(key) + " i " + std::to_string(value));
    inner_->setInt(key, value);
    line("done " + std::to_string(n));
}

void TracedPreferences::setString(std::string_view key, std::string_view value) {
    long long n = ++seq_;
    line("begin " + std::to_string(n) + " set " + escape(key) + " s " + escape(value));
    inner_->setString(key, value);
    line("done " + std::to_string(n));
}

void TracedPreferences::deleteKey(std::string_view key) {
    long long n = ++seq_;
    line("begin " + std::to_string(n) + " delete " + escape(key));
    inner_->deleteKey(key);
    line("done " + std::to_string(n));
}

void TracedPreferences::writeAll(std::span<const Write> writes) {
    // The whole batch shares one number, because the inner store gets it as one call.
    long long n = ++seq_;
    std::string seq = std::to_string(n);
    line("begin " + seq + " batch " + std::to_string(writes.size()));
    // Every part is listed before the inner call, so the trace shows the full batch even if the
    // process dies inside it. A part without a value is a deletion.
    for (const Write& w : writes) {
        if (!w.value) line("part " + seq + " delete " + escape(w.key));
        else if (auto* i = std::get_if<int32_t>(&*w.value)) line("part " + seq + " set " + escape(w.key) + " i " + std::to_string(*i));
        else line("part " + seq + " set " + escape(w.key) + " s " + escape(std::get<std::string>(*w.value)));
    }
    inner_->writeAll(writes);
    line("done " + seq);
}

}  // namespace tp::app
