#include "platform/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tp {

namespace {

std::string failure(const std::filesystem::path& file, int err) {
    return "cannot write " + file.string() + ": " + std::strerror(err);
}

// Exclusive and without following: a name planted there is never written through.
int createFresh(const std::filesystem::path& fresh) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(fresh.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST) {
        // A leftover of a run that died mid-write, or something planted: the
        // name itself goes (a link is removed, not what it points to).
        if (::unlink(fresh.c_str()) != 0 && errno != ENOENT) {
            errno = EEXIST;
            return -1;
        }
        fd = ::open(fresh.c_str(), kFlags, 0644);
    }
    return fd;
}

bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = ENOSPC;
            return false;
        }
        data += put;
        n -= size_t(put);
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse it for folders
    ::close(fd);
}

}  // namespace

std::filesystem::path WholeFile::pending(const std::filesystem::path& file) {
    auto fresh = file;
    fresh += ".new";
    return fresh;
}

std::optional<std::string> WholeFile::write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    return write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> WholeFile::write(const std::filesystem::path& file, std::string_view bytes) {
    // A rename would replace a folder's entry of any kind; only a file (or a
    // link, which the rename replaces and does not follow) may be replaced.
    struct stat st{};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return file.string() + ": is not a regular file; not replaced";
    const auto fresh = pending(file);
    int fd = createFresh(fresh);
    if (fd < 0) return failure(file, errno);
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    int err = errno;
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        ::unlink(fresh.c_str());
        return failure(file, err);
    }
    if (::rename(fresh.c_str(), file.c_str()) != 0) {
        err = errno;
        ::unlink(fresh.c_str());
        return failure(file, err);
    }
    syncFolder(file.parent_path());
    return std::nullopt;
}

}  // namespace tp
