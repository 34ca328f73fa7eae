#include "app/MainWindowModel.h"

#include "app/SectionScreens.h"
#include "services/AppServices.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "quiz/BufferTier.h"
#include "lock/LockController.h"
#include "sabbath/SabbathEngine.h"
#include "session/SessionEngine.h"
#include "store/StoreContainer.h"

#include <QSettings>
#include <QVariantMap>

#include <exception>

MainWindowModel::MainWindowModel(AppServices& services, QSettings& settings, QObject* parent)
    : QObject(parent), services_(services), settings_(settings),
      section_(initialSection(settings)) {
    connect(&services_, &AppServices::navigationTokenChanged, this,
            &MainWindowModel::followRequest);
    connect(&services_, &AppServices::tierChanged, this, &MainWindowModel::refreshBuffer);
    connect(&services_, &AppServices::nextInterruptAtChanged, this,
            &MainWindowModel::refreshBuffer);
    // What holds questions back shows as it starts and ends.
    connect(&services_.sessions(), &SessionEngine::currentChanged, this,
            &MainWindowModel::refreshBuffer);
    connect(&services_.sabbath(), &SabbathEngine::phaseChanged, this,
            &MainWindowModel::refreshBuffer);
    connect(&services_.sabbath(), &SabbathEngine::dayKeyChanged, this,
            &MainWindowModel::refreshBuffer);
    connect(&services_.lock(), &LockController::phaseChanged, this,
            &MainWindowModel::refreshBuffer);
    // The minutes of a rung are a setting; a saved settings change shows at once.
    connect(&services_.context(), &ModelContext::didSave, this, &MainWindowModel::refreshBuffer);
    connect(&services_, &AppServices::lastErrorChanged, this, &MainWindowModel::lastErrorChanged);
    connect(&services_, &AppServices::lastMessageChanged, this,
            &MainWindowModel::lastMessageChanged);
    refreshBuffer();
}

MainSection MainWindowModel::initialSection(const QSettings& settings) {
    const auto saved = MainSections::fromRawValue(settings.value(sectionKey).toString());
    return saved ? MainSections::home(*saved) : MainSection::calendar;
}

void MainWindowModel::saveSection(QSettings& settings, MainSection section) {
    settings.setValue(sectionKey, MainSections::rawValue(MainSections::home(section)));
}

QUrl MainWindowModel::screenUrl() const {
    return SectionScreens::url(section_);
}

QObject* MainWindowModel::servicesObject() const {
    return &services_;
}

void MainWindowModel::appear() {
    if (const auto requested = services_.requestedSection()) {
        setSection(*requested);
        services_.setRequestedSection(std::nullopt);
    }
}

void MainWindowModel::setPutAway(bool putAway) {
    if (putAway_ == putAway)
        return;
    putAway_ = putAway;
    emit putAwayChanged();
}

void MainWindowModel::select(int section) {
    if (const auto chosen = MainSections::fromInt(section))
        setSection(*chosen);
}

bool MainWindowModel::dropUrls(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            services_.importFile(url.toLocalFile());
            return true;
        }
    }
    return false;
}

void MainWindowModel::dismissError() {
    services_.clearLastError();
}

void MainWindowModel::dismissMessage() {
    services_.setLastMessage(std::nullopt);
}

QVariantList MainWindowModel::sidebarRows() const {
    QVariantList rows;
    for (MainSection section : MainSections::sidebar()) {
        rows.append(QVariantMap{{QStringLiteral("section"), int(section)},
                                {QStringLiteral("title"), MainSections::title(section)},
                                {QStringLiteral("icon"), MainSections::icon(section)}});
    }
    return rows;
}

QString MainWindowModel::lastError() const {
    return services_.lastError().value_or(QString());
}

QString MainWindowModel::lastMessage() const {
    return services_.lastMessage().value_or(QString());
}

void MainWindowModel::setSection(MainSection section) {
    if (section == section_)
        return;
    // A report left for the Decks, Reminders or Settings screen lasts until
    // that screen is left: it goes now, before the next screen is made and
    // could take it for its own (the old screen is released only later).
    if (section_ == MainSection::decks || section_ == MainSection::reminders ||
        section_ == MainSection::settings)
        services_.setLastMessage(std::nullopt);
    section_ = section;
    saveSection(settings_, section);
    emit sectionChanged();
}

void MainWindowModel::followRequest() {
    // The request stays in the container: whoever asks again advances the
    // counter, which is what makes a repeated request take effect.
    if (const auto requested = services_.requestedSection())
        setSection(*requested);
}

void MainWindowModel::refreshBuffer() {
    const BufferTier tier{BufferTier::clamp(services_.tierIndex())};
    QList<qint64> custom;
    try {
        custom = TessilorStore::settings(services_.context())->tierMinutes();
    } catch (const std::exception&) {
        // The default ladder.
    }
    Clock& clock = services_.desktop().clock;
    const QDateTime now = clock.now();
    const QString next = services_.nextLockText(now);
    nextLockTurn_.cancel();
    if (const auto& at = services_.nextInterruptAt(); at && *at > now)
        nextLockTurn_ = clock.after(Clock::Duration(now.msecsTo(*at)), [this] { refreshBuffer(); });

    const QString colour = tier.colourHex();
    const int minutes = int(tier.minutes(custom));
    if (colour == tierColor_ && minutes == tierMinutes_ && next == nextLockText_)
        return;
    tierColor_ = colour;
    tierMinutes_ = minutes;
    nextLockText_ = next;
    emit bufferChanged();
}

void MainWindowModel::setSessionCard(const QRectF& card) {
    if (card == sessionCard_)
        return;
    sessionCard_ = card;
    emit sessionCardChanged();
}
