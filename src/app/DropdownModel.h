#pragma once

#include "platform/Clock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class AppServices;

// What the tray's dropdown shows and does, read from the service container:
// the buffer card (rung, its minutes, the next-question line, the ladder),
// today's sessions with the start button, and the action rows. Every text is
// plain. It follows the container and the engines only while the dropdown is
// open (`active`), so a closed dropdown costs nothing; `changed` is emitted
// only when something shown changed.
class DropdownModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int rung READ rung NOTIFY changed)
    Q_PROPERTY(int rungMinutes READ rungMinutes NOTIFY changed)
    Q_PROPERTY(QStringList rungColours READ rungColours CONSTANT)
    Q_PROPERTY(QString nextLead READ nextLead NOTIFY changed)
    Q_PROPERTY(QString nextBold READ nextBold NOTIFY changed)
    Q_PROPERTY(QString nextTail READ nextTail NOTIFY changed)
    Q_PROPERTY(QString todayDate READ todayDate NOTIFY changed)
    Q_PROPERTY(QVariantList todayRows READ todayRows NOTIFY changed)
    Q_PROPERTY(bool startVisible READ startVisible NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel NOTIFY changed)
    Q_PROPERTY(bool pauseEnabled READ pauseEnabled NOTIFY changed)
    Q_PROPERTY(bool overrideEnabled READ overrideEnabled NOTIFY changed)

public:
    // `close` hides the dropdown; `quit` ends the application.
    DropdownModel(AppServices& services, std::function<void()> close,
                  std::function<void()> quit, QObject* parent = nullptr);
    ~DropdownModel() override;

    // While active the model follows every value it shows; opening reloads
    // the rung and the next interrupt time first.
    void setActive(bool active);
    bool isActive() const { return active_; }
    // Reads everything afresh.
    void refresh();

    int rung() const { return shown_.rung; }
    int rungMinutes() const { return int(shown_.rungMinutes); }
    QStringList rungColours() const;
    QString nextLead() const { return shown_.nextLead; }
    QString nextBold() const { return shown_.nextBold; }
    QString nextTail() const { return shown_.nextTail; }
    QString nextLine() const { return shown_.nextLead + shown_.nextBold + shown_.nextTail; }
    QString todayDate() const { return shown_.todayDate; }
    // Each row: id, title ("Name · 45 min"), detail, done.
    QVariantList todayRows() const { return shown_.todayRows; }
    bool startVisible() const { return shown_.startVisible; }
    QString startLabel() const { return shown_.startLabel; }
    bool pauseEnabled() const { return shown_.pauseEnabled; }
    bool overrideEnabled() const { return shown_.overrideEnabled; }

    // The start button: starts the next session, reloads, closes.
    Q_INVOKABLE void startNext();
    // "Pause…": the pause dialog of a work block, then close.
    Q_INVOKABLE void pause();
    // The override row's completed hold; the container closes the dropdown.
    Q_INVOKABLE void override();
    Q_INVOKABLE void openMainWindow();
    Q_INVOKABLE void quit();
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    struct Shown {
        int rung = 0;
        qint64 rungMinutes = 0;
        QString nextLead;
        QString nextBold;
        QString nextTail;
        QString todayDate;
        QVariantList todayRows;
        bool startVisible = false;
        QString startLabel;
        bool pauseEnabled = false;
        bool overrideEnabled = false;

        friend bool operator==(const Shown&, const Shown&) = default;
    };

    Shown read();
    bool inWorkBlock() const;
    // The next-question line counts whole minutes: read again when it turns.
    void armMinuteTurn();

    AppServices& services_;
    std::function<void()> close_;
    std::function<void()> quit_;
    bool active_ = false;
    Shown shown_;
    QList<QMetaObject::Connection> follows_;
    TimerHandle minuteTurn_;
};
