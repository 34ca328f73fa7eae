/*
 * Shows the settings record to QML and writes changes back. attach ties the object to one
 * AppServices; load then fetches record_, which the getters read, with defaults while it is null.
 * Most setters give update a change, and it fetches the record, applies the change, saves or rolls
 * back, reloads the shared state and emits reloaded so that bindings read again. Decks take their
 * own path: reloadDecks builds the rows and keeps the weights that setDeckShare starts from.
 * Failures go to the services' last error.
 */
#include "ui/settings/SettingsModel.h"

#include "backup/BackupWriter.h"
#include "core/Calendar.h"
#include "core/DurationText.h"
#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "lock/EngageConditions.h"
#include "lock/LockController.h"
#include "lock/LockVocabulary.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Deck.h"
#include "platform/AccessibilityPermission.h"
#include "platform/AccessibilitySwitch.h"
#include "platform/Clock.h"
#include "platform/LoginItem.h"
#include "platform/ShownApplications.h"
#include "quiz/BufferTier.h"
#include "quiz/MixShare.h"
#include "sabbath/SabbathEngine.h"
#include "services/AppServices.h"
#include "services/ImportExport.h"
#include "services/LaunchAtLogin.h"
#include "store/StoreContainer.h"
#include "ui/settings/SettingsEdits.h"
#include "ui/settings/TierMinutesInput.h"
#include "values/Enumerations.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

// The debug switches live in QSettings, apart from the settings record, so they can be read
// without services.
const QString debugKey = QStringLiteral("tessilor.debug");
const QString debugSundayKey = QStringLiteral("tessilor.debugSunday");

QString failure(const QString& what, const std::exception& error) {
    return what + QString::fromUtf8(error.what());
}

QVariantList numbers(std::initializer_list<qint64> values) {
    QVariantList list;
    for (const qint64 v : values)
        list.append(v);
    return list;
}

} // namespace

SettingsModel::SettingsModel(QObject* parent)
    : QObject(parent), ownSettings_(std::make_unique<QSettings>()), settings_(ownSettings_.get()) {
    // The interval comes from the settings record.
    connect(this, &SettingsModel::reloaded, this, &SettingsModel::backupStatusChanged);
}

SettingsModel::SettingsModel(AppServices& services, QSettings* settings, QObject* parent)
    : QObject(parent) {
    connect(this, &SettingsModel::reloaded, this, &SettingsModel::backupStatusChanged);
    // A QSettings passed in stays the caller's and has to outlive this object; without one, the
    // model makes and owns its own.
    if (settings) {
        settings_ = settings;
    } else {
        ownSettings_ = std::make_unique<QSettings>();
        settings_ = ownSettings_.get();
    }
    attach(&services);
}

// A report left for this screen (the settings import's) is shown until it goes.
SettingsModel::~SettingsModel() {
    if (services_ && services_->lastMessage())
        services_->setLastMessage(std::nullopt);
}

QObject* SettingsModel::servicesObject() const {
    return services_.data();
}

void SettingsModel::setServicesObject(QObject* services) {
    auto* container = qobject_cast<AppServices*>(services);
    // Setting the same container again must not attach twice, or its signals would arrive twice
    // and the loaded record would be dropped.
    if (container == services_.data())
        return;
    attach(container);
}

void SettingsModel::attach(AppServices* services) {
    if (services_)
        disconnect(services_, nullptr, this, nullptr);
    services_ = services;
    // The login helper and the record belong to the previous container. With record_ null the
    // getters answer their defaults until load fetches the new one.
    login_.reset();
    record_ = nullptr;
    if (services_) {
        login_ = std::make_unique<LaunchAtLogin>(services_->loginItem());
        connect(services_, &AppServices::lastErrorChanged, this, &SettingsModel::lastErrorChanged);
        if (AccessibilitySwitch* tabs = services_->accessibilitySwitch())
            connect(tabs, &AccessibilitySwitch::changed, this, &SettingsModel::tabsChanged);
        // Shares follow the decks wherever they are saved.
        connect(&services_->context(), &ModelContext::didSave, this, [this](const QStringList& names) {
            // A Deck save rebuilds the rows and shares. An AppState save only refreshes the backup
            // text, because the date of the last backup is kept there.
            if (names.contains(QStringLiteral("Deck")))
                reloadDecks();
            if (names.contains(QStringLiteral("AppState")))
                emit backupStatusChanged();
        });
    }
    // These signals cover what is read straight from the services. Values that come from the
    // record are announced by load.
    emit servicesChanged();
    emit lastErrorChanged();
    emit tabsChanged(); // the row reads another switch, or none
}

void SettingsModel::load() {
    if (!services_)
        return;
    try {
        // Fetched before reloaded is emitted at the end, as the getters behind that signal read
        // record_. A failed fetch leaves it null, and the screen shows defaults.
        record_ = TessilorStore::settings(services_->context());
    } catch (const std::exception&) {
        services_->context().rollback();
        record_ = nullptr;
    }
    // Refreshed first, so isOn answers from the present state. The result and the permission below
    // are copies: a change made outside the application shows at the next load.
    login_->refresh();
    launchAtLogin_ = login_->isOn();
    accessibilityTrusted_ = services_->permission().isTrusted();
    if (AccessibilitySwitch* tabs = services_->accessibilitySwitch())
        tabs->refresh();
    reloadDecks();
    emit reloaded();
}

// The common path of the record's setters. It fetches the record itself instead of using record_,
// so a setter also works when load has not run or has failed.
void SettingsModel::update(const std::function<void(AppSettings&)>& change) {
    if (!services_)
        return;
    ModelContext& context = services_->context();
    AppSettings* settings = nullptr;
    try {
        settings = TessilorStore::settings(context);
    } catch (const std::exception&) {
        // No record to change: the change is dropped.
        context.rollback();
        return;
    }
    change(*settings);
    try {
        context.save();
    } catch (const std::exception& error) {
        // The rollback comes before reloadState, so the shared state is not read with the unsaved
        // change in it.
        context.rollback();
        setError(failure(QStringLiteral("Could not save the setting: "), error));
    }
    services_->reloadState();
    // Runs after a failed save too, so that a control which has already moved reads its value
    // again.
    raise();
}

void SettingsModel::raise() {
    // Raised before the signal, so whoever reads the token on reloaded finds a new number.
    ++reloadToken_;
    emit reloaded();
}

void SettingsModel::setMessage(const QString& text) {
    if (message_ == text)
        return;
    message_ = text;
    emit messageChanged();
}

void SettingsModel::setLadderMessage(const QString& text) {
    if (ladderMessage_ == text)
        return;
    ladderMessage_ = text;
    emit ladderMessageChanged();
}

void SettingsModel::setError(const QString& text) {
    // The text is kept by the services, and their lastErrorChanged brings it back here as this
    // object's own signal. Without services it is dropped.
    if (services_)
        services_->setLastError(text);
}

QString SettingsModel::lastError() const {
    return services_ ? services_->lastError().value_or(QString()) : QString();
}

QDateTime SettingsModel::now() const {
    // Uses the services without a check, so callers test services_ first, as activeStart and
    // backUpNow do.
    return services_->desktop().clock.now();
}

// --- Buffer ladder ---

QVariantList SettingsModel::rungMinutes() const {
    // Without a record the ladder is empty, and BufferTier answers for each rung from that, so the
    // list has one entry for each rung however short the stored ladder is.
    const QList<qint64> stored = record_ ? record_->tierMinutes() : QList<qint64>();
    QVariantList minutes;
    for (qint64 rung = BufferTier::lowest; rung <= BufferTier::highest; ++rung)
        minutes.append(BufferTier{rung}.minutes(stored));
    return minutes;
}

QStringList SettingsModel::rungColours() const {
    QStringList colours;
    for (qint64 rung = BufferTier::lowest; rung <= BufferTier::highest; ++rung)
        colours.append(BufferTier{rung}.colourHex());
    return colours;
}

bool SettingsModel::penaltyMode() const {
    return record_ && record_->penaltyMode();
}

QString SettingsModel::penaltyDetail() const {
    // constFirst needs a filled list, which rungMinutes gives for as long as the lowest rung is
    // not above the highest.
    return SettingsEdits::penaltyDetail(rungMinutes().constFirst().toLongLong());
}

void SettingsModel::editRungMinutes(int position, const QString& text) {
    // Tested before at() below. Position is used as an index into rungMinutes, whose first entry
    // is BufferTier::lowest, so the two match only while lowest is 0.
    if (position < BufferTier::lowest || position > BufferTier::highest)
        return;
    const qint64 current = rungMinutes().at(position).toLongLong();
    const TierMinutesInput::Outcome outcome = TierMinutesInput::read(text, current);
    // Only commit saves. refuse shows its message and leaves the stored minutes alone; the other
    // outcomes clear an earlier message, so a complaint doesn't outlast the text it was about.
    switch (outcome.kind) {
    case TierMinutesInput::Outcome::Kind::refuse:
        setLadderMessage(outcome.message);
        return;
    case TierMinutesInput::Outcome::Kind::commit:
        setLadderMessage({});
        setRungMinutes(position, outcome.minutes);
        return;
    case TierMinutesInput::Outcome::Kind::keep:
    case TierMinutesInput::Outcome::Kind::reset:
        setLadderMessage({});
        return;
    }
}

void SettingsModel::setRungMinutes(int position, qint64 minutes) {
    // Less than one minute is never stored. The upper bound also limits how far withRungMinutes
    // fills up a short ladder.
    if (position < BufferTier::lowest || position > BufferTier::highest || minutes < 1)
        return;
    update([&](AppSettings& s) {
        // Starts from the ladder of the record just fetched, so the other stored rungs keep their
        // minutes.
        s.setTierMinutes(SettingsEdits::withRungMinutes(s.tierMinutes(), position, minutes));
    });
}

void SettingsModel::setPenaltyMode(bool on) {
    update([&](AppSettings& s) { s.setPenaltyMode(on); });
}

// --- When not to interrupt ---

QVariantList SettingsModel::typingChoices() {
    return numbers({2, 3, 4, 6, 8, 10});
}

qint64 SettingsModel::typingSeconds() const {
    if (!record_)
        return 4;
    // As the settings import review writes it.
    return DurationText::wholeSeconds(record_->typingIdleSeconds());
}

int SettingsModel::videoChoice() const {
    // The position returned has to match the order of the choices array in setVideoChoice: never
    // 0, full screen only 1, always 2. No record reads as always, so 2.
    switch (record_ ? record_->videoDeferral() : VideoDeferral::always) {
    case VideoDeferral::never:
        return 0;
    case VideoDeferral::fullScreenOnly:
        return 1;
    case VideoDeferral::always:
        return 2;
    }
    return 2;
}

bool SettingsModel::waitDuringCalls() const {
    return record_ && record_->waitDuringCalls();
}

QVariantList SettingsModel::offTimeBlocks() const {
    QVariantList blocks;
    // The map keys below are the ones setOffTimeBlocks reads, so QML can change this list and hand
    // it back whole.
    if (!record_)
        return blocks;
    for (const SettingsFile::OffTimeBlock& block : record_->offTimeBlocks()) {
        QVariantList days;
        for (const Weekday day : block.weekdays)
            days.append(rawValue(day));
        blocks.append(QVariantMap{{QStringLiteral("weekdays"), days},
                                  {QStringLiteral("start"), block.start},
                                  {QStringLiteral("end"), block.end}});
    }
    return blocks;
}

int SettingsModel::activeOffTimeCount() const {
    if (!record_)
        return 0;
    // Held in a local so that both iterators belong to the same list. Blocks that offTimeBlockActs
    // turns down are stored and listed but not counted: three blocks of which one doesn't act give
    // 2.
    const QList<SettingsFile::OffTimeBlock> blocks = record_->offTimeBlocks();
    return int(std::count_if(blocks.cbegin(), blocks.cend(), EngageConditions::offTimeBlockActs));
}

void SettingsModel::setManageOffTime(bool open) {
    if (manageOffTime_ == open)
        return;
    // Whether the list is open is kept only in this object; nothing is saved.
    manageOffTime_ = open;
    emit manageOffTimeChanged();
}

void SettingsModel::setTypingSeconds(qint64 seconds) {
    update([&](AppSettings& s) { s.setTypingIdleSeconds(double(seconds)); });
}

void SettingsModel::setVideoChoice(int position) {
    static constexpr VideoDeferral choices[] = {VideoDeferral::never, VideoDeferral::fullScreenOnly,
                                                VideoDeferral::always};
    // Keeps the index inside the three entries of choices; another position changes nothing.
    if (position < 0 || position > 2)
        return;
    update([&](AppSettings& s) { s.setVideoDeferral(choices[position]); });
}

void SettingsModel::setWaitDuringCalls(bool on) {
    update([&](AppSettings& s) { s.setWaitDuringCalls(on); });
}

void SettingsModel::setOffTimeBlocks(const QVariantList& blocks) {
    // The list given replaces the stored one entirely, so a block missing from it is removed.
    QList<SettingsFile::OffTimeBlock> list;
    for (const QVariant& item : blocks) {
        const QVariantMap map = item.toMap();
        SettingsFile::OffTimeBlock block;
        for (const QVariant& day : map.value(QStringLiteral("weekdays")).toList()) {
            // A number that names no weekday is left out while its block stays, possibly with no
            // days at all.
            if (const auto weekday = weekdayFromRaw(day.toLongLong()))
                block.weekdays.append(*weekday);
        }
        // Taken as text without a check; a missing key gives an empty string.
        block.start = map.value(QStringLiteral("start")).toString();
        block.end = map.value(QStringLiteral("end")).toString();
        list.append(block);
    }
    update([&](AppSettings& s) { s.setOffTimeBlocks(list); });
}

// --- Applications ---

QVariantList SettingsModel::appRows(const QStringList& ids) const {
    QVariantList rows;
    // The chip keeps the stored id, whatever id the catalogue answers with.
    for (const ShownApplication& app :
         shownApplications(services_ ? services_->desktop().applications : nullptr, ids)) {
        rows.append(QVariantMap{{QStringLiteral("id"), app.info.id},
                                {QStringLiteral("name"), app.info.name},
                                {QStringLiteral("icon"), app.info.iconName}});
    }
    return rows;
}

QStringList SettingsModel::removingApp(const QStringList& ids, const QString& id) const {
    // A chip stands for every stored id that names its application.
    for (const ShownApplication& app :
         shownApplications(services_ ? services_->desktop().applications : nullptr, ids)) {
        // Removal works on the whole group: if "a" and "b" name one application, removing "a" from
        // "a", "b", "c" leaves "c". Taking out only "a" would leave the chip standing because of
        // "b".
        if (app.storedIds.contains(id)) {
            QStringList kept = ids;
            for (const QString& stored : app.storedIds)
                kept = SettingsEdits::removing(kept, stored);
            return kept;
        }
    }
    // Reached when no shown application claims the id; then only entries equal to it go.
    return SettingsEdits::removing(ids, id);
}

QVariantList SettingsModel::callApps() const {
    // The rows come from the pass-through list alone. addCallApp and removeCallApp change the
    // callApps list alongside it.
    return appRows(record_ ? record_->callPassThroughApps() : QStringList());
}

QVariantList SettingsModel::allowedApps() const {
    return appRows(record_ ? record_->alwaysAllowedApps() : QStringList());
}

void SettingsModel::addCallApp(const QString& id) {
    update([&](AppSettings& s) {
        // Both lists change inside one update, so one save stores them together or a rollback
        // undoes both.
        s.setCallPassThroughApps(SettingsEdits::adding(s.callPassThroughApps(), id));
        s.setCallApps(SettingsEdits::adding(s.callApps(), id));
    });
}

void SettingsModel::removeCallApp(const QString& id) {
    update([&](AppSettings& s) {
        // Each list is grouped by its own ids, since the two may hold different stored ids for one
        // application.
        s.setCallPassThroughApps(removingApp(s.callPassThroughApps(), id));
        s.setCallApps(removingApp(s.callApps(), id));
    });
}

void SettingsModel::addAllowedApp(const QString& id) {
    update([&](AppSettings& s) {
        s.setAlwaysAllowedApps(SettingsEdits::adding(s.alwaysAllowedApps(), id));
    });
}

void SettingsModel::removeAllowedApp(const QString& id) {
    update([&](AppSettings& s) { s.setAlwaysAllowedApps(removingApp(s.alwaysAllowedApps(), id)); });
}

// --- Decks ---

void SettingsModel::reloadDecks() {
    QVariantList rows;
    // Cleared before the fetch: if it fails, the rows, weights and count all end up empty
    // together, and none is left over from an earlier read.
    weights_.clear();
    active_.clear();
    QList<Deck*> decks;
    if (services_) {
        try {
            decks = services_->context().fetch<Deck>(FetchRequest().sortedBy(QStringLiteral("name")));
        } catch (const std::exception& error) {
            setError(failure(QStringLiteral("Could not read the decks: "), error));
        }
    }
    // A first pass gathers the weights and the enabled decks, because a deck's share depends on
    // the others; the rows are built in a second pass once the shares are known.
    for (const Deck* deck : std::as_const(decks)) {
        // If an id occurs twice, the first weight in name order counts.
        if (!weights_.contains(deck->id()))
            weights_.insert(deck->id(), deck->mixWeight());
        if (deck->enabled())
            active_.insert(deck->id());
    }
    const MixShare::Shares shares = MixShare::shares(weights_, active_);
    for (const Deck* deck : std::as_const(decks)) {
        QString detail = deck->answerMode() == AnswerMode::multipleChoice
                             ? QStringLiteral("multiple choice")
                             : QStringLiteral("typed");
        if (!deck->enabled())
            detail += QStringLiteral(" \u00B7 off");
        // A deck that MixShare gives no share shows 0.
        rows.append(QVariantMap{{QStringLiteral("id"), deck->id()},
                                {QStringLiteral("name"), deck->name()},
                                {QStringLiteral("detail"), detail},
                                {QStringLiteral("share"), shares.value(deck->id(), 0)},
                                {QStringLiteral("enabled"), deck->enabled()}});
    }
    decks_ = rows;
    // Counts distinct ids, so an enabled deck whose id occurs twice counts once.
    activeDecks_ = int(active_.size());
    emit decksChanged();
}

void SettingsModel::setDeckShare(const QString& deckID, int percent) {
    if (!services_)
        return;
    // Works from the weights and enabled decks of the last reloadDecks. The answer may hold new
    // weights for several decks, and the loop below writes each one it finds.
    const MixShare::Weights weights = MixShare::setShare(deckID, percent, weights_, active_);
    ModelContext& context = services_->context();
    try {
        for (Deck* deck : context.fetch<Deck>(FetchRequest().sortedBy(QStringLiteral("name")))) {
            if (weights.contains(deck->id()))
                deck->setMixWeight(weights.value(deck->id()));
        }
        // One save for all the decks, so a failure cannot leave shares stored that belong to
        // different settings.
        context.save();
    } catch (const std::exception& error) {
        context.rollback();
        setError(failure(QStringLiteral("Could not save the share: "), error));
    }
    services_->reloadState();
    // Also after a failure, so the rows return to the weights that are stored.
    reloadDecks();
}

QVariantList SettingsModel::questionGapChoices() {
    return numbers({10, 15, 20, 25, 30, 40, 50});
}

qint64 SettingsModel::questionGap() const {
    return record_ ? record_->questionGapPercent() : 20;
}

void SettingsModel::setQuestionGap(qint64 percent) {
    update([&](AppSettings& s) { s.setQuestionGapPercent(percent); });
}

// --- Sabbath, calendar and data ---

bool SettingsModel::sabbathMode() const {
    return record_ && record_->sabbathMode();
}

void SettingsModel::setSabbathMode(bool on) {
    update([&](AppSettings& s) { s.setSabbathMode(on); });
}

QVariantList SettingsModel::calendarStartHours() {
    return numbers({0, 5, 6, 7, 8, 9, 10, 12});
}

qint64 SettingsModel::calendarStartHour() const {
    return record_ ? record_->calendarStartHour() : 7;
}

void SettingsModel::setCalendarStartHour(qint64 hour) {
    update([&](AppSettings& s) { s.setCalendarStartHour(hour); });
}

QDateTime SettingsModel::activeStart() const {
    // The stored start counts only when an end is stored too. Otherwise both getters offer a
    // default period, from the start of today to 90 days from now.
    if (record_ && record_->activePeriodStart() && record_->activePeriodEnd())
        return *record_->activePeriodStart();
    if (!services_)
        return {};
    return services_->desktop().calendar().startOfDay(now());
}

QDateTime SettingsModel::activeEnd() const {
    if (record_ && record_->activePeriodStart() && record_->activePeriodEnd())
        return *record_->activePeriodEnd();
    if (!services_)
        return {};
    return services_->desktop().calendar().addDays(now(), 90);
}

void SettingsModel::setActiveStart(const QDateTime& date) {
    if (!date.isValid() || !services_)
        return;
    const Calendar calendar = services_->desktop().calendar();
    update([&](AppSettings& s) {
        s.setActivePeriodStart(date);
        // Both ends are needed before the getters show either, so a missing end is filled in: a
        // start on January 1 in a year of 365 days gets an end on April 1. An end already stored
        // is kept.
        if (!s.activePeriodEnd())
            s.setActivePeriodEnd(calendar.addDays(date, 90));
    });
}

void SettingsModel::setActiveEnd(const QDateTime& date) {
    if (!date.isValid() || !services_)
        return;
    // Used only when no start is stored; it is the same default activeStart shows in that case.
    const QDateTime today = services_->desktop().calendar().startOfDay(now());
    update([&](AppSettings& s) {
        s.setActivePeriodEnd(date);
        if (!s.activePeriodStart())
            s.setActivePeriodStart(today);
    });
}

QString SettingsModel::backupStatus() const {
    if (!services_)
        return {};
    std::optional<QDateTime> last;
    // A failed read leaves last empty, and the text then says there is no backup yet.
    try {
        last = TessilorStore::appState(services_->context())->lastBackupAt();
    } catch (const std::exception&) {
        // Read as no backup.
    }
    // Days turned into seconds, 86400 to a day. Without a record the interval is 604800 seconds,
    // which is 7 days.
    const qint64 interval = record_ ? record_->backupReminderDays() * 86400 : 604800;
    return SettingsEdits::backupStatus(last, interval, services_->desktop().calendar());
}

void SettingsModel::backUpNow() {
    if (!services_)
        return;
    // Cleared first, so an error shown afterwards belongs to this attempt.
    services_->clearLastError();
    try {
        const QString path =
            services_->desktop().makeBackupWriter(services_->context(), services_->events())->write(now());
        setMessage(QStringLiteral("Backed up to ") + path);
        // reloaded is connected to backupStatusChanged in the constructors, so this also has the
        // backup row's text read again.
        raise();
    } catch (const std::exception& error) {
        // Drops whatever the writer may have changed in the context before it failed, so a later
        // save doesn't carry it along.
        services_->context().rollback();
        setError(failure(QStringLiteral("Could not write the backup: "), error));
    }
}

void SettingsModel::writeFullBackup(const QString& folder) {
    if (!services_)
        return;
    QString target = folder;
    // An empty folder means the user is asked for one. A cancelled dialog also answers with an
    // empty path, and then nothing changes, not even the last error.
    if (target.isEmpty()) {
        target = QFileDialog::getExistingDirectory(nullptr,
                                                   QStringLiteral("Choose where to write the full backup"));
        if (target.isEmpty())
            return;
    }
    services_->clearLastError();
    try {
        BackupWriter writer(services_->context(), services_->events());
        const QString path = writer.write(now(), target);
        setMessage(QStringLiteral("Wrote ") + QFileInfo(path).fileName());
        raise();
    } catch (const std::exception& error) {
        services_->context().rollback();
        setError(failure(QStringLiteral("Could not write the backup: "), error));
    }
}

void SettingsModel::queueImport(int kind) {
    // The cast to ImportKind below accepts any number, so the range is checked here.
    if (!services_ || kind < 0 || kind > 3)
        return;
    services_->queueImport(ImportKind(kind), std::nullopt);
}

// --- System ---

QString SettingsModel::accessibilityDetail() const {
    return (accessibilityTrusted_ ? QStringLiteral("Granted") : QStringLiteral("Not granted")) +
           QStringLiteral(" \u00B7 needed for the lock");
}

bool SettingsModel::tabsOffered() const {
    return services_ && services_->accessibilitySwitch();
}

bool SettingsModel::tabsOn() const {
    // The desktop's setting, also where no bus runs to act on it.
    return tabsOffered() && services_->accessibilitySwitch()->settingOn();
}

bool SettingsModel::tabsSwitchable() const {
    // Everything below uses the pointer without a check, which holds only because tabsOffered has
    // found it set.
    if (!tabsOffered())
        return false;
    // Without a bus the switch turns the setting off, or may start a bus;
    // with neither to do, it waits for what the row tells the user to do.
    const AccessibilitySwitch& tabs = *services_->accessibilitySwitch();
    switch (tabs.state()) {
    case AccessibilitySwitch::State::unknown:
        return false;
    case AccessibilitySwitch::State::missing:
        // With the setting off and no bus to start, this is false, and setTabReading then ignores
        // a press as well.
        return tabs.settingOn() || tabs.canStart();
    case AccessibilitySwitch::State::on:
    case AccessibilitySwitch::State::off:
        break;
    }
    return true;
}

QString SettingsModel::tabsDetail() const {
    if (!tabsOffered())
        return {};
    const AccessibilitySwitch& tabs = *services_->accessibilitySwitch();
    QString detail;
    switch (tabs.state()) {
    case AccessibilitySwitch::State::on:
        detail = QStringLiteral("On \u00B7 Tessilor reads the browser tab in front (restart a "
                                "browser opened before). The desktop's accessibility setting is on "
                                "for every application and stays on after Tessilor quits and after "
                                "you log out: switch it off here to turn it off again");
        break;
    case AccessibilitySwitch::State::off:
        detail = QStringLiteral("Off \u00B7 switch on so allowed sites stay uncovered during a study "
                                "block. This turns on the desktop's accessibility setting, for every "
                                "application and after you log out, until you switch it off here");
        break;
    case AccessibilitySwitch::State::missing: {
        // What stops it, what the user can do outside Tessilor, then what
        // this switch does: each true of the switch as it stands.
        detail = QStringLiteral("Not available \u00B7 no browser tab can be read.");
        // The error goes in the middle of the text here, so this case returns by itself; falling
        // through would append it a second time at the end.
        if (!tabs.error().isEmpty())
            detail += u' ' + tabs.error();
        // With the setting on and a bus that can be started, both this sentence and the next one
        // are added: off and on again starts it, off alone ends the setting.
        if (tabs.canStart())
            detail += tabs.settingOn()
                          ? QStringLiteral(" Switch this off and on again to start it.")
                          : QStringLiteral(" Switch this on to start it.");
        if (tabs.settingOn())
            detail += QStringLiteral(" The desktop's accessibility setting is still on, for "
                                     "every application and after you log out: switch it off "
                                     "here to turn it off.");
        return detail;
    }
    case AccessibilitySwitch::State::unknown:
        detail = QStringLiteral("Checking\u2026");
        break;
    }
    if (!tabs.error().isEmpty())
        detail += QStringLiteral(" \u00B7 ") + tabs.error();
    return detail;
}

void SettingsModel::setTabReading(bool on) {
    // Also covers a missing switch, so the reference below is valid. The row follows when the
    // switch emits changed, which attach passes on as tabsChanged.
    if (!tabsSwitchable())
        return;
    AccessibilitySwitch& tabs = *services_->accessibilitySwitch();
    if (on)
        tabs.turnOn();
    else
        tabs.turnOff();
}

QVariant SettingsModel::loginDetail() const {
    if (login_ && login_->needsApproval())
        return QStringLiteral("Waiting for approval in your desktop's startup applications");
    // An invalid QVariant reaches QML as undefined, which tells "no detail" apart from an empty
    // text.
    return {};
}

bool SettingsModel::menuBarIcon() const {
    // Unlike the other on/off settings here, this one counts as on while there is no record.
    return !record_ || record_->menuBarIcon();
}

void SettingsModel::showPermissions() {
    if (services_)
        services_->showPermissions();
}

void SettingsModel::setLaunchAtLogin(bool on) {
    if (!services_)
        return;
    try {
        // The system's login item is changed first. If it refuses, the record is left alone, so
        // the two don't drift apart.
        login_->setEnabled(on);
    } catch (const LoginItemError& error) {
        setError(QStringLiteral("Could not change launch at login: ") + error.message());
        emit reloaded(); // the switch goes back to where it was
        return;
    }
    // Set before update, whose reloaded signal has the switch read this value.
    launchAtLogin_ = on;
    update([&](AppSettings& s) { s.setLaunchAtLogin(on); });
}

void SettingsModel::setMenuBarIcon(bool on) {
    update([&](AppSettings& s) { s.setMenuBarIcon(on); });
    // update only records the choice; the tray item itself is told here.
    if (services_)
        services_->showTrayItem(on);
}

// --- Debug ---

bool SettingsModel::debugVisible() const {
    return settings_ && settings_->value(debugKey, false).toBool();
}

bool SettingsModel::debugSunday() const {
    return settings_ && settings_->value(debugSundayKey, false).toBool();
}

void SettingsModel::setDebugSunday(bool on) {
    if (!settings_)
        return;
    settings_->setValue(debugSundayKey, on);
    // Writes the value out now, not whenever QSettings next gets round to it.
    settings_->sync();
    raise();
    // The tick comes after the value is stored, so a read of the key during it finds the new
    // setting.
    if (services_)
        services_->sabbath().tick();
}

void SettingsModel::lockNow() {
    if (!services_)
        return;
    services_->lock().fireDue(LockKind::interrupt, now());
    // Read again after the lock has been fired, so the shared state takes in what that changed.
    services_->reloadState();
}

void SettingsModel::showRecentEvents() {
    if (services_)
        services_->showEvents();
}

void SettingsModel::exportSettings() {
    if (!services_)
        return;
    services_->clearLastError();
    try {
        ImportExport::exportSettings(services_->context());
    } catch (const std::exception& error) {
        setError(failure(QStringLiteral("Could not export the settings: "), error));
    }
}
