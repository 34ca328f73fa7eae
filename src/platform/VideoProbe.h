#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The application playing a video: a process with a window of its own that
// keeps the display awake for it (an idle inhibitor), or a media player
// playing a video file; never Tessilor itself. Failures answer none.
struct VideoOwner {
    qint64 pid = 0;
    QString name; // for people; "An app" when unknown

    friend bool operator==(const VideoOwner&, const VideoOwner&) = default;
};

// A process with an ordinary window of its own (not a dock, panel or
// desktop), and the names its windows give: WM_CLASS parts, GTK application id.
struct WindowedProcess {
    qint64 pid = 0;
    QStringList names;

    friend bool operator==(const WindowedProcess&, const WindowedProcess&) = default;
};

class VideoProbe {
public:
    VideoProbe() = default;
    VideoProbe(const VideoProbe&) = delete;
    VideoProbe& operator=(const VideoProbe&) = delete;
    virtual ~VideoProbe() = default;

    // `windowed`: the processes that have a window now; only they can own a video.
    virtual std::optional<VideoOwner> videoOwner(const QList<WindowedProcess>& windowed) = 0;
};
