#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One look at the desktop, taken when an armed lock decides whether the user
// is at a pause. Application names are for people; `frontmostBundleID` is the
// front application's id as settings store them (on Linux its desktop-entry id).
struct SystemSnapshot {
    std::optional<QString> fullScreenApp;   // another application with a screen-sized window
    std::optional<QString> videoPlayingApp; // an application keeping the display awake
    bool videoIsFullScreen = false;         // that application also has a screen-sized window
    bool cameraInUse = false;
    std::optional<QString> frontmostBundleID;
    double secondsSinceKeyboardInput = 0;
    bool mouseButtonHeld = false;
    bool accessibilityTrusted = false; // the capability to lock: grab the keyboard, cover, hide
    QDateTime now;

    friend bool operator==(const SystemSnapshot&, const SystemSnapshot&) = default;
};
