#pragma once

#include "app/TessilorWindow.h"

#include <memory>

class AppServices;
class QQmlEngine;

// The event viewer's window ("Recent events", 560 x 380): one window reused
// for every request while it is open. Closing it releases its view, whose
// refresh timer goes with it. Main thread only.
class EventsWindow {
public:
    EventsWindow(AppServices& services, QQmlEngine& engine);
    ~EventsWindow();
    EventsWindow(const EventsWindow&) = delete;
    EventsWindow& operator=(const EventsWindow&) = delete;

    // Opens the window, or brings the open one to the front.
    void show();
    // None while closed.
    TessilorWindow* window() const { return window_.get(); }

private:
    AppServices& services_;
    QQmlEngine& engine_;
    std::unique_ptr<TessilorWindow> window_;
};
