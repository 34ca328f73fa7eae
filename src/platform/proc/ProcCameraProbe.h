#pragma once

#include "platform/CameraProbe.h"

#include <QByteArray>

#include <sys/types.h>
#include <unistd.h>

// A camera is in use when some process of the user holds a /dev/video* device
// open. Reads only the targets of the fd links under /proc/<pid>/fd of the
// user's own processes; others' are skipped without trying, and whatever
// cannot be read is passed over silently. PipeWire's camera nodes open the
// device from the user's PipeWire daemon, so they show here too.
class ProcCameraProbe final : public CameraProbe {
public:
    // `procRoot` and `uid` let tests point the probe at a tree of their own.
    explicit ProcCameraProbe(QByteArray procRoot = "/proc", uid_t uid = ::getuid());

    bool cameraInUse() override;

private:
    QByteArray procRoot_;
    uid_t uid_;
};
