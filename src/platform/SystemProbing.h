#pragma once

#include "platform/SystemSnapshot.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// The lock engine's eyes on the desktop. Every failing query gives the
// harmless answer (nothing full screen, no video, no camera, cannot lock).
class SystemProbing {
public:
    SystemProbing() = default;
    SystemProbing(const SystemProbing&) = delete;
    SystemProbing& operator=(const SystemProbing&) = delete;
    virtual ~SystemProbing() = default;

    virtual SystemSnapshot snapshot(const QDateTime& now) = 0;
    // Whether one of these applications (by id) shows a visible window wider
    // and taller than 40 px; false for an empty list.
    virtual bool isCallAppVisible(const QStringList& appIDs) = 0;
    // The front application's id, read alone (a session's site check asks
    // every second); none when no application is in front or it has no id.
    virtual std::optional<QString> frontmostAppId() = 0;
    // The front window, as the window system names it; none when no window
    // is in front.
    virtual std::optional<quint64> frontWindow() = 0;
};
