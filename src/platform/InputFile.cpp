/*
 * Opens a regular file, checks its type and size before handing it out, and reads it whole, in
 * pieces or line by line under a byte cap. All bytes come from the descriptor through read, which
 * counts them and refuses the file once the cap is passed; readLine adds a buffer that read drains
 * first, so the calls can be mixed. Failures other than a missing file go through refuse, which
 * sets the message and closes the descriptor. As read returns 0 both at the end and on failure,
 * callers tell the two apart by testing the object.
 */
#include "platform/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

namespace tp {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::size_t kChunk = 64 * 1024;

// Uses the largest unit that divides evenly: 65536 gives "64 KB", but 1536 gives "1536 bytes".
std::string sizeText(std::uint64_t bytes) {
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

// Links need no case here: open follows them, and fstat describes what they lead to.
const char* kindOfNode(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

const char* toString(FileKind kind) {
    switch (kind) {
        case FileKind::SceneList: return "scene list";
        case FileKind::Scene: return "scene";
        case FileKind::Prefab: return "prefab";
        case FileKind::Settings: return "settings file";
        case FileKind::Ghost: return "ghost file";
        case FileKind::Scenario: return "scenario";
        case FileKind::Events: return "events file";
        case FileKind::Picture: return "picture";
        case FileKind::Config: return "configuration file";
        case FileKind::Text: return "text file";
    }
    return "file";
}

std::uint64_t maxFileBytes(FileKind kind) {
    // Each cap is far above what the game ships or writes, and far below what
    // would strain a phone's memory.
    switch (kind) {
        case FileKind::SceneList: return 1 * kMiB;
        case FileKind::Scene: return 64 * kMiB;
        case FileKind::Prefab: return 16 * kMiB;
        case FileKind::Settings: return 4 * kMiB;
        case FileKind::Ghost: return 2 * kMiB;
        case FileKind::Scenario: return 4 * kMiB;
        case FileKind::Events: return std::numeric_limits<std::uint64_t>::max();
        case FileKind::Picture: return 256 * kMiB;
        case FileKind::Config: return 1 * kMiB;
        case FileKind::Text: return 16 * kMiB;
    }
    return 0;
}

InputFile InputFile::open(const std::filesystem::path& file, FileKind kind) {
    InputFile f;
    f.path_ = file;
    f.kind_ = kind;
    f.cap_ = maxFileBytes(kind);
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int err = errno;
        // ENOTDIR means a part of the path above the file is not a folder, so nothing can be there
        // either.
        if (err == ENOENT || err == ENOTDIR) {
            f.status_ = Status::Missing;
            f.reason_ = "does not exist";
            f.error_ = file.string() + ": " + f.reason_;
        } else {
            f.refuse(std::string("cannot be opened: ") + std::strerror(err));
        }
        return f;
    }
    // Stored before the checks so that refuse closes it on each early return.
    f.fd_ = fd;
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        f.refuse(std::string("cannot be read: ") + std::strerror(errno));
        return f;
    }
    if (!S_ISREG(st.st_mode)) {
        f.refuse(std::string("is ") + kindOfNode(st.st_mode) + ", not a " + toString(kind) + " to read");
        return f;
    }
    f.size_ = std::uint64_t(st.st_size);
    if (f.size_ > f.cap_) {
        f.refuse("is " + std::to_string(f.size_) + " bytes, more than the " + sizeText(f.cap_) + " a " + toString(kind) +
                 " may hold");
        return f;
    }
    // Reads of a regular file never wait anyway; clear the flag so no
    // file system that honours it can hand back a short read.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    f.status_ = Status::Open;
    return f;
}

// The members start from their defaults, so the assignment's close finds no descriptor to close.
InputFile::InputFile(InputFile&& other) noexcept { *this = std::move(other); }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this == &other) return *this;
    close();
    // The source gives up the descriptor, or its destructor would close it under this object.
    fd_ = std::exchange(other.fd_, -1);
    status_ = other.status_;
    error_ = std::move(other.error_);
    reason_ = std::move(other.reason_);
    path_ = std::move(other.path_);
    size_ = other.size_;
    cap_ = other.cap_;
    taken_ = other.taken_;
    buffer_ = std::move(other.buffer_);
    bufferAt_ = other.bufferAt_;
    bufferEnd_ = other.bufferEnd_;
    lineNumber_ = other.lineNumber_;
    kind_ = other.kind_;
    return *this;
}

InputFile::~InputFile() { close(); }

void InputFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void InputFile::refuse(const std::string& reason) {
    status_ = Status::Refused;
    reason_ = reason;
    error_ = path_.string() + ": " + reason;
    close();
}

std::size_t InputFile::read(void* into, std::size_t n) {
    if (!*this || n == 0) return 0;
    // Bytes already buffered by readLine come first.
    if (bufferAt_ < bufferEnd_) {
        // These bytes were counted in taken_ when fill read them, so they are not counted again.
        // The result may be shorter than n with more still to come.
        std::size_t k = std::min(n, bufferEnd_ - bufferAt_);
        std::memcpy(into, buffer_.data() + bufferAt_, k);
        bufferAt_ += k;
        return k;
    }
    // One byte past the cap is asked for, so a file that grew is noticed.
    std::uint64_t room = cap_ - taken_;
    // With cap_ and taken_ both 1048576, room becomes 1: a byte read then proves growth, and 0 is
    // the end. An uncapped kind starts at the largest value, where adding one would wrap to 0.
    if (room < std::numeric_limits<std::uint64_t>::max()) ++room;
    if (n > room) n = std::size_t(room);
    while (true) {
        ssize_t got = ::read(fd_, into, n);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            refuse(std::string("cannot be read: ") + std::strerror(errno));
            return 0;
        }
        taken_ += std::uint64_t(got);
        if (taken_ > cap_) {
            refuse(std::string("grew past the ") + sizeText(cap_) + " a " + toString(kind_) + " may hold");
            return 0;
        }
        return std::size_t(got);
    }
}

std::optional<std::string> InputFile::readAll() {
    if (!*this) return std::nullopt;
    std::string text;
    // Only a hint from the size at opening; the loop reads to the actual end.
    text.reserve(std::size_t(size_));
    char chunk[kChunk];
    while (std::size_t got = read(chunk, sizeof chunk)) text.append(chunk, got);
    // The loop also stops on failure, and then the partial text is dropped.
    if (!*this) return std::nullopt;
    return text;
}

std::optional<std::vector<std::uint8_t>> InputFile::readAllBytes() {
    auto text = readAll();
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool InputFile::fill() {
    if (buffer_.size() < kChunk) buffer_.resize(kChunk);
    // While the buffer holds bytes, read takes from it, so it must be empty for the call below to
    // reach the descriptor. Unread bytes would be lost, which is why readLine calls this only once
    // all of them are used.
    bufferAt_ = bufferEnd_ = 0;
    std::size_t got = read(buffer_.data(), buffer_.size());
    bufferEnd_ = got;
    return got > 0;
}

InputFile::Line InputFile::readLine(std::string& line, std::size_t maxLine) {
    line.clear();
    if (!*this) return Line::Failed;
    bool any = false, tooLong = false;
    while (true) {
        if (bufferAt_ == bufferEnd_ && !fill()) {
            if (!*this) return Line::Failed;
            // No byte belongs to this line, so a file ending in "\n" gives no extra empty line.
            if (!any) return Line::End;
            break;  // a last line without its end
        }
        any = true;
        const char* from = buffer_.data() + bufferAt_;
        std::size_t left = bufferEnd_ - bufferAt_;
        const void* nl = std::memchr(from, '\n', left);
        std::size_t take = nl ? std::size_t(static_cast<const char*>(nl) - from) : left;
        if (!tooLong) {
            // The line never exceeds maxLine, so the subtraction cannot wrap. With maxLine 4,
            // "abcdef" keeps "abcd" and is too long, while "abcd" fits; a "\r" counts too, so
            // "abcd\r\n" is too long.
            std::size_t keep = std::min(take, maxLine - line.size());
            line.append(from, keep);
            if (keep < take) tooLong = true;
        }
        bufferAt_ += take;
        if (nl) {
            ++bufferAt_;
            break;
        }
    }
    ++lineNumber_;
    // Done once the whole line is gathered, since "\r" and "\n" can fall in different fills.
    if (!tooLong && !line.empty() && line.back() == '\r') line.pop_back();
    return tooLong ? Line::TooLong : Line::Read;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, FileKind kind, std::string& error,
                                         bool* missing) {
    InputFile in = InputFile::open(file, kind);
    // Set on success as well, whereas error is written only on failure.
    if (missing) *missing = in.missing();
    auto text = in.readAll();
    if (!text) error = in.error();
    return text;
}

}  // namespace tp
