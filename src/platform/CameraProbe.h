#pragma once

// Whether some camera is in use by anyone (on Linux: a process of the user
// holding /dev/video* open, or a running PipeWire video source). Failures
// answer false.
class CameraProbe {
public:
    CameraProbe() = default;
    CameraProbe(const CameraProbe&) = delete;
    CameraProbe& operator=(const CameraProbe&) = delete;
    virtual ~CameraProbe() = default;

    virtual bool cameraInUse() = 0;
};
