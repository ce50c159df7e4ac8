/*
 * Checks how input files are opened and read within bounds, using real files in a temporary
 * folder. Opening decides whether a path is acceptable by its type and by the size its FileKind
 * allows, and a refused InputFile tests false and carries its message. Reading then goes line by
 * line, with a limit passed on each call.
 */
#include "platform/InputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using tp::FileKind;
using tp::InputFile;

// The stream is a temporary, so the file is flushed and closed before the function returns. Binary
// mode keeps "\r\n" as written.
void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Both a failed read and a missing file give an empty result; the missing flag tells them apart,
// so a caller can treat an absent file as normal.
TEST(InputFile, ReadsARegularFileAndTellsAMissingOneApart) {
    tp::TempDir dir;
    put(dir.path() / "a.json", "{\"x\": 1}");
    std::string error;
    EXPECT_EQ(tp::readWholeFile(dir.path() / "a.json", FileKind::Scene, error), "{\"x\": 1}");
    bool missing = false;
    EXPECT_FALSE(tp::readWholeFile(dir.path() / "none.json", FileKind::Scene, error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_NE(error.find("none.json"), std::string::npos);
}

// Nodes that are not regular files are refused at once with one message
// naming the file: none of them may block or feed bytes without end.
TEST(InputFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    tp::TempDir dir;
    const fs::path fifo = dir.path() / "settings.json", zero = dir.path() / "zero.json";
    fs::create_directory(dir.path() / "folder.json");
    // Not every system lets a test make these nodes; a case whose node could not be made is passed
    // over below.
    const bool haveFifo = ::mkfifo(fifo.c_str(), 0644) == 0;
    std::error_code ec;
    fs::create_symlink("/dev/zero", zero, ec);
    struct Case {
        fs::path file;
        bool made;
        const char* says;
    } cases[] = {{fifo, haveFifo, "is a FIFO"}, {zero, !ec, "is a device"}, {dir.path() / "folder.json", true, "is a folder"}};
    for (const auto& c : cases) {
        if (!c.made) continue;
        // Opening a FIFO that has no writer would normally block, so a wrong open shows up as a
        // hanging test.
        InputFile in = InputFile::open(c.file, FileKind::Settings);
        EXPECT_FALSE(in) << c.file;
        EXPECT_FALSE(in.missing());
        // Finding the text at position 0 means the message starts with the path.
        EXPECT_EQ(in.error().rfind(c.file.string() + ": ", 0), 0u) << in.error();
        EXPECT_NE(in.error().find(c.says), std::string::npos) << in.error();
        EXPECT_FALSE(in.readAll());
    }
}

TEST(InputFile, RefusesAFileLargerThanItsKindAllows) {
    tp::TempDir dir;
    const fs::path big = dir.path() / "big.json";
    put(big, "{}");
    fs::resize_file(big, tp::maxFileBytes(FileKind::Settings) + 1);  // sparse, costs no disk
    InputFile in = InputFile::open(big, FileKind::Settings);
    EXPECT_FALSE(in);
    EXPECT_NE(in.error().find("more than the 4 MB a settings file may hold"), std::string::npos) << in.error();
    // The limit itself is still allowed: one byte more is refused, the exact size opens.
    fs::resize_file(big, tp::maxFileBytes(FileKind::Settings));
    EXPECT_TRUE(InputFile::open(big, FileKind::Settings));
}

// The ending, "\r\n" or "\n", is not part of the line. Of the 100000 characters the first 1000 are
// kept and the rest dropped, so the next read starts at the empty third line. A line that is too
// long counts as one, and reaching the end adds none, which leaves 4.
TEST(InputFile, ReadsLinesWithABoundAndSkipsOneTooLong) {
    tp::TempDir dir;
    const fs::path file = dir.path() / "lines";
    put(file, "one\r\n" + std::string(100000, 'x') + "\n\nlast");
    InputFile in = InputFile::open(file, FileKind::Scenario);
    std::string line;
    ASSERT_EQ(in.readLine(line, 1000), InputFile::Line::Read);
    EXPECT_EQ(line, "one");
    ASSERT_EQ(in.readLine(line, 1000), InputFile::Line::TooLong);
    EXPECT_EQ(line.size(), 1000u);
    EXPECT_EQ(in.lineNumber(), 2u);
    ASSERT_EQ(in.readLine(line, 1000), InputFile::Line::Read);
    EXPECT_EQ(line, "");
    ASSERT_EQ(in.readLine(line, 1000), InputFile::Line::Read);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(in.readLine(line, 1000), InputFile::Line::End);
    EXPECT_EQ(in.lineNumber(), 4u);
}

// A long run of zero bytes, as a power cut can leave, is walked through in
// small pieces: the line's bound is all that is held.
TEST(InputFile, AHugeLineIsNotHeldInMemory) {
    tp::TempDir dir;
    const fs::path file = dir.path() / "events.jsonl";
    put(file, "{}\n");
    // The file grows with zeros and no line break, so the second line is 64 MB less the 3 bytes
    // already written.
    fs::resize_file(file, 64 * 1024 * 1024);
    InputFile in = InputFile::open(file, FileKind::Events);
    std::string line;
    ASSERT_EQ(in.readLine(line, 4096), InputFile::Line::Read);
    ASSERT_EQ(in.readLine(line, 4096), InputFile::Line::TooLong);
    EXPECT_EQ(line.size(), 4096u);
    // Checks the memory reserved as well as the length, since a string that had grown and been cut
    // back would keep its capacity.
    EXPECT_LT(line.capacity(), 64u * 1024);
    EXPECT_EQ(in.readLine(line, 4096), InputFile::Line::End);
}

}  // namespace
