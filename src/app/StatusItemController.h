#pragma once

#include "start/MenuBarGlyph.h"
#include "services/MenuBarIcon.h"
#include "platform/Clock.h"
#include "ui/design/QmlEngineSource.h"

#include <QDateTime>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

class AppServices;
class CoverWindows;
class DropdownModel;
class TessilorWindow;

// Tessilor's item in the system tray: its picture and tooltip follow the
// tray state of the service container, and a click opens the dropdown near
// it (a frameless window that closes when it loses the focus or on Esc).
//
// Idle costs nothing: the picture is recomputed when a value it shows is
// signalled to change, once a second only while a countdown runs, and five
// times a second only while a lock waits to engage (the pulse). A refresh that
// finds the same picture and tooltip sets neither. Main thread only.
class StatusItemController final : public QObject {
    Q_OBJECT

public:
    static constexpr Clock::Duration countdownInterval{1000};
    static constexpr Clock::Duration pulseInterval{200};

    // `darkPanel` tells whether the tray sits on a dark panel; by default the
    // desktop's own palette decides. A tray item already shown is taken over.
    // The dropdown stands above every other window of Tessilor's through `covers`.
    StatusItemController(AppServices& services, QmlEngineSource engine, CoverWindows& covers,
                         std::function<bool()> darkPanel = {},
                         std::unique_ptr<QSystemTrayIcon> trayItem = nullptr, QObject* parent = nullptr);
    ~StatusItemController() override;

    // Puts the item in the tray and starts following the state.
    void show();
    // Takes the item out of the tray (the tray icon setting is off).
    void hide();

    // Recomputes the picture and the tooltip now; sets only what changed.
    void refresh();
    void toggleDropdown();
    void openDropdown();
    void closeDropdown();
    bool dropdownVisible() const;
    // The dropdown's window once it was opened, for a caller that shows it itself.
    TessilorWindow* dropdownWindow() const { return window_.get(); }

    const MenuBarIcon::State* lastState() const { return lastState_ ? &*lastState_ : nullptr; }
    QString toolTip() const { return lastToolTip_; }
    // Pictures set so far.
    int drawCount() const { return draws_; }
    bool countdownRunning() const { return countdown_.isActive(); }
    bool pulseRunning() const { return pulse_.isActive(); }

    // Where the dropdown goes: below the tray item when the item is in the
    // top half of the screen, else above it, centred on it and kept on the
    // screen. Without the item's geometry the pointer stands in for it.
    static QPoint placeDropdown(const QRect& item, const QPoint& pointer, const QSize& size,
                                const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void pulse();
    void setLook(const MenuBarGlyph::Look& look);
    void ensureWindow();
    // As tall as the dropdown's content asks.
    void fitWindow();
    // Beside the item, whole on its screen.
    void placeWindow();
    bool darkPanel() const;

    AppServices& services_;
    QmlEngineSource engine_;
    CoverWindows& covers_;
    Clock& clock_;
    std::function<bool()> darkPanel_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<DropdownModel> model_;
    std::unique_ptr<TessilorWindow> window_;

    TimerHandle pendingRefresh_;
    TimerHandle countdown_;
    TimerHandle pulse_;
    double pulsePhase_ = 0;
    bool dark_ = false;
    std::optional<MenuBarIcon::State> lastState_;
    std::optional<MenuBarGlyph::Look> lastLook_;
    QString lastToolTip_;
    int draws_ = 0;
    bool following_ = false;
    // The click that took the focus away from an open dropdown reaches the
    // item just after; it must not open the dropdown again.
    QDateTime closedByFocusAt_;
};
