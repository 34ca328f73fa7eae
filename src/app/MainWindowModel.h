#pragma once

#include "platform/Clock.h"
#include "services/MainSection.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QVariantList>

class AppServices;
class QSettings;

// What the main window's view shows and does, over the service container: the
// current section (remembered between runs as its home), the requests other
// parts of Tessilor make through the container, the buffer well and the last
// error or message. Main thread only.
class MainWindowModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int section READ sectionValue NOTIFY sectionChanged)
    Q_PROPERTY(int home READ homeValue NOTIFY sectionChanged)
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY sectionChanged)
    Q_PROPERTY(QUrl screenUrl READ screenUrl NOTIFY sectionChanged)
    Q_PROPERTY(QObject* services READ servicesObject CONSTANT)
    Q_PROPERTY(QVariantList sidebar READ sidebarRows CONSTANT)
    Q_PROPERTY(QString tierColor READ tierColor NOTIFY bufferChanged)
    Q_PROPERTY(int tierMinutes READ tierMinutes NOTIFY bufferChanged)
    Q_PROPERTY(QString nextLockText READ nextLockText NOTIFY bufferChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(QString lastMessage READ lastMessage NOTIFY lastMessageChanged)
    Q_PROPERTY(bool putAway READ putAway NOTIFY putAwayChanged)
    Q_PROPERTY(QRectF sessionCard READ sessionCard NOTIFY sessionCardChanged)

public:
    // The key under which the last section's home is kept.
    static inline const QString sectionKey = QStringLiteral("tessilor.lastSection");

    // Starts at initialSection(settings). `settings` must outlive the model.
    MainWindowModel(AppServices& services, QSettings& settings, QObject* parent = nullptr);

    // The section a new main window opens on: the saved home, or the calendar
    // when nothing (or nothing known) is saved.
    static MainSection initialSection(const QSettings& settings);
    static void saveSection(QSettings& settings, MainSection section);

    MainSection section() const { return section_; }
    // The view came on screen: a request made before it existed is applied
    // and then withdrawn. Later requests follow the navigation counter.
    void appear();

    // Whether the window has been hidden long enough for what it drew to go:
    // meanwhile a screen that holds no input is let go, and made again when
    // the window shows.
    bool putAway() const { return putAway_; }
    void setPutAway(bool putAway);

    // A sidebar row was clicked.
    Q_INVOKABLE void select(int section);
    // Files dropped on the window: the first local file goes to the
    // container's import path. False (refused) when none is a file.
    Q_INVOKABLE bool dropUrls(const QList<QUrl>& urls);
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void dismissMessage();

    // Where the running session's timer card stands over the window, in the
    // window's coordinates; empty when none does.
    QRectF sessionCard() const { return sessionCard_; }
    void setSessionCard(const QRectF& card);

signals:
    void sectionChanged();
    void bufferChanged();
    void lastErrorChanged();
    void lastMessageChanged();
    void putAwayChanged();
    void sessionCardChanged();

private:
    int sectionValue() const { return int(section_); }
    int homeValue() const { return int(MainSections::home(section_)); }
    QString pageTitle() const { return MainSections::pageTitle(section_); }
    QUrl screenUrl() const;
    QObject* servicesObject() const;
    QVariantList sidebarRows() const;
    QString tierColor() const { return tierColor_; }
    int tierMinutes() const { return tierMinutes_; }
    QString nextLockText() const { return nextLockText_; }
    QString lastError() const;
    QString lastMessage() const;

    void setSection(MainSection section);
    void followRequest();
    void refreshBuffer();

    AppServices& services_;
    QSettings& settings_;
    MainSection section_;
    QString tierColor_;
    int tierMinutes_ = 0;
    QString nextLockText_;
    bool putAway_ = false;
    QRectF sessionCard_;
    // Redraws the next-lock text when its time comes, so a passed time never shows.
    TimerHandle nextLockTurn_;
};
