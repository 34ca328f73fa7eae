#pragma once

#include "app/TessilorWindow.h"

#include <QPointer>
#include <QRect>
#include <QScreen>

#include <memory>
#include <optional>

class AppServices;
class QQmlEngine;

// The event viewer's window ("Recent events", 560 x 380): one window reused
// for every request while it is open. Closing it releases its view, whose
// refresh timer goes with it; the next one opens where it was. Main thread
// only.
class EventsWindow {
public:
    static constexpr QSize defaultSize{560, 380};

    EventsWindow(AppServices& services, QQmlEngine& engine);
    ~EventsWindow();
    EventsWindow(const EventsWindow&) = delete;
    EventsWindow& operator=(const EventsWindow&) = delete;

    // Opens the window, or brings the open one to the front. A new window
    // opens where the last one was, else centred on `screen` (the main
    // window's; the primary screen when none), inside the free area.
    void show(QScreen* screen = nullptr);
    // None while closed.
    TessilorWindow* window() const { return window_.get(); }

private:
    AppServices& services_;
    QQmlEngine& engine_;
    std::unique_ptr<TessilorWindow> window_;
    std::optional<QRect> lastFrame_;
    QPointer<QScreen> lastScreen_;
};
