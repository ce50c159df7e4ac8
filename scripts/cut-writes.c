/* Loaded with LD_PRELOAD by scripts/crash-test: kills the process inside the
 * preferences store's own write and sync calls, so the crash test cuts real
 * writes instead of hoping a timed kill lands in one (they take ~20 us).
 *
 *   TRAILPARK_CUT_AT=N     the Nth write/pwrite/fsync/fdatasync on a file whose
 *                          name contains "prefs.sqlite" (the store, its journal)
 *   TRAILPARK_CUT_HOW=     before: killed as the call starts (nothing written)
 *                          during: half of the bytes written, then killed
 *                          after:  the call done, killed before it returns
 *   TRAILPARK_CUT_LOG=F    "cut N HOW CALL BYTES" is appended just before the
 *                          kill; with N = 0, "calls COUNT" at exit instead
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long cutAt = -1;
static long calls = 0;
static const char* how = "before";
static const char* logFile = NULL;

__attribute__((constructor)) static void setUp(void) {
    const char* at = getenv("TRAILPARK_CUT_AT");
    if (at) cutAt = atol(at);
    if (getenv("TRAILPARK_CUT_HOW")) how = getenv("TRAILPARK_CUT_HOW");
    logFile = getenv("TRAILPARK_CUT_LOG");
}

static void note(const char* text) {
    if (!logFile) return;
    int fd = open(logFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t ignored = write(fd, text, strlen(text));
    (void)ignored;
    close(fd);
}

__attribute__((destructor)) static void tearDown(void) {
    if (cutAt != 0) return;
    char line[64];
    snprintf(line, sizeof line, "calls %ld\n", calls);
    note(line);
}

static int isStoreFile(int fd) {
    char link[64], name[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, name, sizeof name - 1);
    if (n <= 0) return 0;
    name[n] = '\0';
    return strstr(name, "prefs.sqlite") != NULL;
}

/* 0: go on as usual; otherwise the call is the one to cut. */
static int isTheCut(int fd) {
    if (cutAt < 0 || !isStoreFile(fd)) return 0;
    return ++calls == cutAt;
}

static void die(const char* call, size_t bytes) {
    char line[128];
    snprintf(line, sizeof line, "cut %ld %s %s %zu\n", cutAt, how, call, bytes);
    note(line);
    kill(getpid(), SIGKILL);
    pause();
}

typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef ssize_t (*PwriteFn)(int, const void*, size_t, off_t);
typedef int (*SyncFn)(int);
#define REAL(name, type) \
    static type real_##name; \
    if (!real_##name) real_##name = (type)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* buf, size_t count) {
    REAL(write, WriteFn);
    if (!isTheCut(fd)) return real_write(fd, buf, count);
    if (strcmp(how, "before") == 0) die("write", count);
    real_write(fd, buf, strcmp(how, "during") == 0 ? count / 2 : count);
    die("write", count);
    return -1;
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    REAL(pwrite, PwriteFn);
    if (!isTheCut(fd)) return real_pwrite(fd, buf, count, offset);
    if (strcmp(how, "before") == 0) die("pwrite", count);
    real_pwrite(fd, buf, strcmp(how, "during") == 0 ? count / 2 : count, offset);
    die("pwrite", count);
    return -1;
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
    REAL(pwrite64, PwriteFn);
    if (!isTheCut(fd)) return real_pwrite64(fd, buf, count, offset);
    if (strcmp(how, "before") == 0) die("pwrite64", count);
    real_pwrite64(fd, buf, strcmp(how, "during") == 0 ? count / 2 : count, offset);
    die("pwrite64", count);
    return -1;
}

int fsync(int fd) {
    REAL(fsync, SyncFn);
    if (!isTheCut(fd)) return real_fsync(fd);
    if (strcmp(how, "after") == 0) real_fsync(fd);
    die("fsync", 0);
    return -1;
}

int fdatasync(int fd) {
    REAL(fdatasync, SyncFn);
    if (!isTheCut(fd)) return real_fdatasync(fd);
    if (strcmp(how, "after") == 0) real_fdatasync(fd);
    die("fdatasync", 0);
    return -1;
}
