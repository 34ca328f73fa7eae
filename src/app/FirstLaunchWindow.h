#pragma once

#include "app/TessilorWindow.h"

#include <functional>
#include <memory>

class QQuickItem;
class AppServices;
class FirstLaunchModel;
class QQmlEngine;

// The first-launch and permissions window ("Welcome to Tessilor", 800 x 640):
// built on the first show() and kept for the life of the process. Its owner
// decides when it opens and what its footer button does. Main thread only.
class FirstLaunchWindow {
public:
    FirstLaunchWindow(AppServices& services, QQmlEngine& engine);
    ~FirstLaunchWindow();
    FirstLaunchWindow(const FirstLaunchWindow&) = delete;
    FirstLaunchWindow& operator=(const FirstLaunchWindow&) = delete;

    // Opens the window (or brings it to the front), outlining the lock card
    // while locking is not possible when `highlightAccessibility` is set.
    // `onEnter` is the footer button: it should record onboarding as done,
    // close() the window and, on a first run, open the deck builder.
    void show(bool highlightAccessibility, std::function<void()> onEnter);
    void close();
    // A lock covers the screen: the window steps aside while `hidden` and
    // comes back afterwards when it was open.
    void setHiddenForLock(bool hidden);
    bool isOpen() const { return open_; }

    // None before the first show().
    TessilorWindow* window() const { return window_.get(); }
    FirstLaunchModel* model() const { return model_.get(); }

private:
    void present();
    void fitHeight(const QQuickItem& view, const QSize& least);
    void fixSize(const QSize& size);

    AppServices& services_;
    QQmlEngine& engine_;
    std::unique_ptr<FirstLaunchModel> model_;
    std::unique_ptr<TessilorWindow> window_;
    bool open_ = false;
    bool hiddenForLock_ = false;
};
