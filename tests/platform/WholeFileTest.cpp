/*
 * Checks that a file is replaced completely or not at all, by way of a second file under a pending
 * name beside it. Each test writes in a fresh temporary folder, then looks at the target, at the
 * pending name and at anything that either could have led to. A write returns an optional error,
 * so an empty result means the new content is in place. The full-disk case runs in a forked child
 * that reports through its exit code.
 */
#include "platform/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WholeFile, ReplacesTheFileWholeAndLeavesNothingBeside) {
    tp::TempDir dir;
    const fs::path file = dir.path() / "level01.ghost";
    ASSERT_FALSE(tp::WholeFile::write(file, std::string_view("first")));
    // The second write meets an existing file, so this covers replacing as well as creating.
    ASSERT_FALSE(tp::WholeFile::write(file, std::string_view("second")));
    EXPECT_EQ(slurp(file), "second");
    EXPECT_FALSE(fs::exists(tp::WholeFile::pending(file)));
}

// A link planted under the pending name is removed, never written through;
// a FIFO or folder under the file's own name is left alone and the write refused.
TEST(WholeFile, NeverWritesThroughWhatIsPlanted) {
    tp::TempDir dir;
    const fs::path file = dir.path() / "level01.ghost", victim = dir.path() / "victim";
    put(victim, "keep me");
    fs::create_symlink(victim, tp::WholeFile::pending(file));
    ASSERT_FALSE(tp::WholeFile::write(file, std::string_view("ghost")));
    EXPECT_EQ(slurp(victim), "keep me");
    EXPECT_EQ(slurp(file), "ghost");
    // The target must be a regular file of its own; renaming the planted link into place would
    // have left a link here.
    EXPECT_FALSE(fs::is_symlink(file));

    const fs::path fifo = dir.path() / "shot.png";
    if (::mkfifo(fifo.c_str(), 0644) != 0) GTEST_SKIP() << "no FIFO here";
    auto error = tp::WholeFile::write(fifo, std::string_view("png"));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find(fifo.string()), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_FALSE(fs::exists(tp::WholeFile::pending(fifo)));
}

// In a child, since the file size limit holds for the whole process.
TEST(WholeFile, AFullDiskKeepsTheOldFileAndRemovesTheNewOne) {
    tp::TempDir dir;
    const fs::path file = dir.path() / "level01.ghost";
    put(file, "old");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Going over the size limit raises this signal, which would kill the child by default.
        // With it ignored, the write call fails with an error that the code can report.
        signal(SIGXFSZ, SIG_IGN);
        // The 5000 bytes written below pass this limit of 1000, so the write fails part of the way
        // through.
        rlimit small{1000, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(3);
        auto error = tp::WholeFile::write(file, std::string(5000, 'g'));
        // Exit code 0 means the write failed and named the path; 3, above, means the limit could
        // not be set. _exit ends the child without returning into the test runner it was copied
        // with.
        _exit(!error ? 1 : error->find("cannot write " + file.string() + ": ") == std::string::npos ? 2 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: the message names no path";
    EXPECT_EQ(slurp(file), "old");
    EXPECT_FALSE(fs::exists(tp::WholeFile::pending(file)));
}

}  // namespace
