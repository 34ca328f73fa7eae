/*
 * Walks the numeric directories of the proc root, keeps those owned by the given uid, and reads
 * each one's fd links until one points at a video device. Each call scans afresh and stops at the
 * first hit; nothing is remembered between calls.
 */
#include "platform/proc/ProcCameraProbe.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// Opens the directory `name` below `parent` (an open directory, or AT_FDCWD).
Dir openDir(int parent, const char* name) {
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    // fdopendir takes over the descriptor only when it succeeds, so a failure must close it here;
    // after success closedir releases both.
    if (!dir)
        close(fd);
    return Dir(dir);
}

bool isProcessId(const char* name) {
    if (*name == '\0')
        return false;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

bool holdsVideoDevice(int procFd, const char* pid) {
    const Dir fds = openDir(procFd, (QByteArray(pid) + "/fd").constData());
    if (!fds)
        return false; // gone, or not ours to read
    constexpr char kVideo[] = "/dev/video";
    constexpr size_t kVideoLength = sizeof kVideo - 1;
    char target[64];
    while (const dirent* entry = readdir(fds.get())) {
        if (entry->d_name[0] == '.')
            continue;
        // readlinkat adds no terminating zero and cuts long targets at 64 bytes, so the length is
        // checked before the first 10 bytes are compared: "/dev/video0" gives 11 and matches.
        const ssize_t length = readlinkat(dirfd(fds.get()), entry->d_name, target, sizeof target);
        if (length >= ssize_t(kVideoLength) && std::memcmp(target, kVideo, kVideoLength) == 0)
            return true;
    }
    return false;
}

} // namespace

ProcCameraProbe::ProcCameraProbe(QByteArray procRoot, uid_t uid)
    : procRoot_(std::move(procRoot)), uid_(uid) {}

bool ProcCameraProbe::cameraInUse() {
    const Dir proc = openDir(AT_FDCWD, procRoot_.constData());
    if (!proc)
        return false;
    const int procFd = dirfd(proc.get());
    while (const dirent* entry = readdir(proc.get())) {
        if (!isProcessId(entry->d_name))
            continue;
        struct stat owner {};
        // The owner of the pid directory stands for the process's user; a process that ended since
        // readdir fails the stat and is skipped.
        if (fstatat(procFd, entry->d_name, &owner, 0) != 0 || owner.st_uid != uid_)
            continue;
        if (holdsVideoDevice(procFd, entry->d_name))
            return true;
    }
    return false;
}
