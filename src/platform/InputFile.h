#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tp {

// What a file read by the game holds; each kind has the most bytes it may hold,
// so that a link to an endless device or a file grown by a broken disk cannot
// take all memory.
enum class FileKind { SceneList, Scene, Prefab, Settings, Ghost, Scenario, Events, Picture, Config, Text };

const char* toString(FileKind kind);
// The size cap of a kind; events are read line by line and have none.
std::uint64_t maxFileBytes(FileKind kind);

// The one way the game opens a file it reads. Only a regular file is read (a
// link is followed to what it names); it is opened without blocking, so a FIFO
// or a device in its place is refused at once instead of holding the game;
// and it may hold no more than its kind allows, also when it grows while read.
// Every refusal is one message that names the file.
//
//     InputFile in = InputFile::open(path, FileKind::Scene);
//     if (!in) return in.error();
//     std::optional<std::string> text = in.readAll();
class InputFile {
public:
    enum class Status { Open, Missing, Refused };

    static InputFile open(const std::filesystem::path& file, FileKind kind);

    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    explicit operator bool() const { return status_ == Status::Open && error_.empty(); }
    Status status() const { return status_; }
    // True only when nothing is there at all, which callers usually treat as "no file yet".
    bool missing() const { return status_ == Status::Missing; }
    // "<file>: <reason>", empty while all is well.
    const std::string& error() const { return error_; }
    // The same without the file's name in front.
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& path() const { return path_; }
    std::uint64_t size() const { return size_; }

    // The whole rest of the file, or nothing with error() set.
    std::optional<std::string> readAll();
    std::optional<std::vector<std::uint8_t>> readAllBytes();

    // Reads the next line into `line` without its end ("\n", and a "\r" before it).
    // A line longer than `maxLine` bytes is skipped whole without being held in
    // memory and reported as TooLong; `line` then holds its first `maxLine` bytes.
    enum class Line { Read, TooLong, End, Failed };
    Line readLine(std::string& line, std::size_t maxLine);
    // 1-based number of the line readLine returned last.
    std::size_t lineNumber() const { return lineNumber_; }

    // Up to `n` bytes; 0 at the end or on failure (then error() is set).
    std::size_t read(void* into, std::size_t n);

private:
    InputFile() = default;
    void refuse(const std::string& reason);
    bool fill();
    void close();

    int fd_ = -1;
    Status status_ = Status::Refused;
    std::string error_, reason_;
    std::filesystem::path path_;
    std::uint64_t size_ = 0, cap_ = 0, taken_ = 0;
    std::vector<char> buffer_;
    std::size_t bufferAt_ = 0, bufferEnd_ = 0;
    std::size_t lineNumber_ = 0;
    FileKind kind_ = FileKind::Text;
};

// Reads a whole file of a kind: its text, or nothing with `error` naming the
// file ("missing" tells a file that is not there from one that is refused).
std::optional<std::string> readWholeFile(const std::filesystem::path& file, FileKind kind, std::string& error,
                                         bool* missing = nullptr);

}  // namespace tp
