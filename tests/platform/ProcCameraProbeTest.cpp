/*
 * Checks ProcCameraProbe against a made-up /proc instead of the machine's own. FakeProc builds a
 * folder per process whose fd entries are symbolic links, and the probe, given that root and a
 * user id, must say whether one of them leads to a video device.
 */
#include "platform/proc/ProcCameraProbe.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

// A /proc of our own: each process is a folder with fd links to the given targets.
struct FakeProc {
    QTemporaryDir dir;

    // The links may point at nothing: creating one does not need its target, so the tests run on a
    // machine without a camera.
    void process(const QString& pid, const std::vector<std::string>& targets) {
        const std::filesystem::path fds = (dir.path() + "/" + pid + "/fd").toStdString();
        std::filesystem::create_directories(fds);
        int fd = 0;
        for (const std::string& target : targets)
            std::filesystem::create_symlink(target, fds / std::to_string(fd++));
    }
    // The folders belong to the user running the test, so the default id matches them.
    ProcCameraProbe probe(uid_t uid = ::getuid()) const { return ProcCameraProbe(root(), uid); }
    QByteArray root() const { return QFile::encodeName(dir.path()); }
};

TEST(ProcCameraProbe, AProcessHoldingAVideoDeviceMeansACameraInUse) {
    // The false rows are near misses: /dev/vhost-net starts like a video device,
    // /home/me/dev/video0 ends like one, and 12a starts like a process id.
    const struct {
        const char* name;
        std::vector<std::pair<QString, std::vector<std::string>>> processes;
        bool inUse;
    } cases[] = {
        {"no processes", {}, false},
        {"other devices only",
         {{"10", {"/dev/null", "/dev/snd/pcmC0D0p", "socket:[1234]", "/dev/vhost-net"}}},
         false},
        {"a later process holds /dev/video2",
         {{"10", {"/dev/null"}}, {"2000", {"/dev/pts/1", "/dev/video2"}}},
         true},
        {"a file merely named like it", {{"10", {"/home/me/dev/video0"}}}, false},
        {"not a process folder", {{"self", {"/dev/video0"}}, {"12a", {"/dev/video0"}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root for each row, so no process is left over from the row before.
        FakeProc proc;
        ASSERT_TRUE(proc.dir.isValid());
        for (const auto& [pid, targets] : c.processes)
            proc.process(pid, targets);
        EXPECT_EQ(proc.probe().cameraInUse(), c.inUse);
    }
}

TEST(ProcCameraProbe, WhatCannotBeReadIsPassedOver) {
    FakeProc proc;
    // A process that ended between listing and reading, and one whose fd entry is no folder.
    QDir(proc.dir.path()).mkpath("7");
    // Process 7 has no fd entry at all, 8 has a plain file there. Only 9 holds a camera, so the
    // answer is true only if the other two do not end the search.
    QDir(proc.dir.path()).mkpath("8");
    QFile notAFolder(proc.dir.path() + "/8/fd");
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    proc.process("9", {"/dev/video0"});
    EXPECT_TRUE(proc.probe().cameraInUse());

    // Another user's processes are not looked at.
    EXPECT_FALSE(proc.probe(::getuid() + 1).cameraInUse());
    // A root that does not exist means no camera in use, not an error.
    EXPECT_FALSE(ProcCameraProbe(proc.root() + "/missing").cameraInUse());
}

} // namespace
