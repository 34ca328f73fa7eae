#pragma once

#include "services/MainSection.h"
#include "app/TessilorWindow.h"
#include "app/WindowStyle.h"
#include "platform/proc/ResidentFilePages.h"
#include "ui/design/QmlEngineSource.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class AppServices;
class CoverWindows;
class MainWindowModel;
class QQmlEngine;
class QQuickItem;
class QSettings;
class SessionPresenter;

// The one main window: built on the first show, its view (the section, the
// screen and whatever was typed there) kept for as long as the controller.
// Closing only hides it; a moment later the view moves into a new window, not
// shown, and what drawing it took goes with the hidden one, as does a screen
// that holds no input (made again when the window shows). Its frame is kept
// between runs under "TessilorMain" (the frame's corner and the content's
// size) and fitted into the screen's free area, title bar included, whenever
// a window is made for the view. Main thread only.
class MainWindowController {
public:
    // The content may not be smaller than this; a new window opens at defaultSize.
    static constexpr QSize minimumSize{1240, 760};
    static constexpr QSize defaultSize{1280, 800};
    static inline const QString frameKey = QStringLiteral("TessilorMain/geometry");
    // How long after the window hides what drawing it took is given back.
    static constexpr int releaseDelay = 1000;

    // Keeps the section and the frame in the application's own settings. With
    // `covers`, a window made for the view opens on a picture of it.
    MainWindowController(AppServices& services, QmlEngineSource engine,
                         CoverWindows* covers = nullptr);
    // The same with the settings given; `settings` must outlive the controller.
    MainWindowController(AppServices& services, QmlEngineSource engine, QSettings& settings,
                         CoverWindows* covers = nullptr);
    ~MainWindowController();
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    // Builds the window once, then shows it, raises it and asks for the focus.
    void show();
    // Asks for a section (with the deck the deck builder is to edit, or none)
    // through the container, as any requester does, then shows the window.
    void open(MainSection section, const std::optional<QString>& deckBuilderEditing = std::nullopt);

    // The session's timer panel, whose card the screens keep room to scroll
    // their controls clear of while it stands over the window.
    void followSessionPanel(const SessionPresenter* presenter);

    // None before the first show(); another window, showing the same view,
    // once a hidden one has given back its memory.
    TessilorWindow* window() const { return window_.get(); }
    MainWindowModel* model() const { return model_.get(); }

    // The factory of every ordinary window: a new TessilorWindow, not shown and
    // not placed, whose content is the QML component at rootView (created in
    // the engine's root context with the given properties). The content always
    // fills the window and never sizes it; the window's size is width x height
    // until its owner changes it. Closing the window does not delete it, so
    // its owner can show it again. The engine must outlive the window.
    static std::unique_ptr<TessilorWindow> makeWindow(QQmlEngine& engine, const QUrl& rootView,
                                                      const QString& title, WindowStyles style,
                                                      int width, int height,
                                                      const QVariantMap& rootProperties = {});

private:
    void setWindow(std::unique_ptr<TessilorWindow> window);
    void pictureUntilDrawn();
    void releaseWhileHidden();
    void releaseMemory();
    void build();
    void placeWindow();
    void saveFrame();
    // Tells the view where the session's card stands over the window, on the
    // next turn: after the panel has followed the change that asked.
    void followSessionCardSoon();
    void followSessionCard();

    AppServices& services_;
    QmlEngineSource engine_;
    std::unique_ptr<QSettings> ownSettings_;
    QSettings& settings_;
    CoverWindows* covers_;
    const SessionPresenter* sessionPanel_ = nullptr; // outlives the controller
    std::unique_ptr<MainWindowModel> model_;
    std::unique_ptr<TessilorWindow> window_;
    // The window's content: the sidebar, the section's screen and the modals.
    QPointer<QQuickItem> view_;
    // Whether the window has been shown since it was made.
    bool windowShown_ = false;
    // The program's file pages in memory before the window was first built.
    ResidentFilePages::Snapshot pagesBeforeWindow_;
};
