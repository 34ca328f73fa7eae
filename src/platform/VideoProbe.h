#pragma once

#include <QString>

#include <optional>

// The application playing a video, as the process that keeps the display
// awake (an idle inhibitor held over D-Bus, or an MPRIS player reporting
// "Playing"); never Tessilor itself. Failures answer none.
struct VideoOwner {
    qint64 pid = 0;
    QString name; // for people; "An app" when unknown

    friend bool operator==(const VideoOwner&, const VideoOwner&) = default;
};

class VideoProbe {
public:
    VideoProbe() = default;
    VideoProbe(const VideoProbe&) = delete;
    VideoProbe& operator=(const VideoProbe&) = delete;
    virtual ~VideoProbe() = default;

    virtual std::optional<VideoOwner> videoOwner() = 0;
};
