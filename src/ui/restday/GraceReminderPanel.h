#pragma once

#include "ui/design/QmlEngineSource.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CoverWindows;
class QQuickWindow;
class SabbathEngine;

// The small window of a grace period's reminder card: shown whenever the
// rest-day engine shows its reminder, hidden when it hides it. It floats
// over other applications' windows near the top right of the primary
// screen's free area, clear of the title bars and controls of Tessilor's own
// windows (GraceCardPlace), also as they move, show, hide or change what they
// show while it stands, and never takes the keyboard focus. Without a
// compositor the window is cut to the card's rounded outline (CardOutline),
// so no corners show black. Made on first use and kept. Main thread only.
class GraceReminderPanel final : public QObject {
    Q_OBJECT

public:
    GraceReminderPanel(QmlEngineSource engine, CoverWindows& covers, SabbathEngine& sabbath,
                       QObject* parent = nullptr);
    ~GraceReminderPanel() override;

    // The window, once a card was shown.
    QQuickWindow* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void show();
    void place();
    void watchOtherWindows(bool on);

    QmlEngineSource engine_;
    CoverWindows& covers_;
    QPointer<SabbathEngine> sabbath_;
    std::unique_ptr<QQuickWindow> window_;
    bool watching_ = false;
};
