#include "app/DropdownModel.h"

#include "core/LocalFormat.h"
#include "services/AppServices.h"
#include "services/TrayText.h"
#include "lock/LockController.h"
#include "model/AppSettings.h"
#include "quiz/BufferTier.h"
#include "sabbath/SabbathEngine.h"
#include "session/SessionEngine.h"
#include "session/SessionText.h"
#include "store/StoreContainer.h"

#include <QVariantMap>

#include <exception>

DropdownModel::DropdownModel(AppServices& services, std::function<void()> close,
                             std::function<void()> quit, QObject* parent)
    : QObject(parent), services_(services), close_(std::move(close)), quit_(std::move(quit)) {
    shown_ = read();
}

DropdownModel::~DropdownModel() {
    for (const QMetaObject::Connection& connection : std::as_const(follows_))
        disconnect(connection);
}

QStringList DropdownModel::rungColours() const {
    QStringList colours;
    for (qint64 index = BufferTier::lowest; index <= BufferTier::highest; ++index)
        colours.append(BufferTier{index}.colourHex());
    return colours;
}

void DropdownModel::setActive(bool active) {
    if (active_ == active)
        return;
    active_ = active;
    for (const QMetaObject::Connection& connection : std::as_const(follows_))
        disconnect(connection);
    follows_.clear();
    minuteTurn_.cancel();
    if (!active)
        return;

    const auto reread = [this] { refresh(); };
    AppServices* services = &services_;
    LockController* lock = &services_.lock();
    SessionEngine* sessions = &services_.sessions();
    follows_ = {
        connect(services, &AppServices::tierChanged, this, reread),
        connect(services, &AppServices::nextInterruptAtChanged, this, reread),
        connect(lock, &LockController::phaseChanged, this, reread),
        connect(lock, &LockController::blockersChanged, this, reread),
        connect(sessions, &SessionEngine::currentChanged, this, reread),
        connect(sessions, &SessionEngine::nextChanged, this, reread),
        connect(sessions, &SessionEngine::nowChanged, this, reread),
        connect(&services_.sabbath(), &SabbathEngine::phaseChanged, this, reread),
        connect(&services_.sabbath(), &SabbathEngine::dayKeyChanged, this, reread),
    };
    services_.reloadState();
    refresh();
}

void DropdownModel::refresh() {
    Shown fresh = read();
    if (active_)
        armMinuteTurn();
    if (fresh == shown_)
        return;
    shown_ = std::move(fresh);
    emit changed();
}

void DropdownModel::armMinuteTurn() {
    minuteTurn_.cancel();
    const std::optional<QDateTime>& next = services_.nextInterruptAt();
    Clock& clock = services_.desktop().clock;
    if (!next)
        return;
    const qint64 msLeft = clock.now().msecsTo(*next);
    if (msLeft <= 0)
        return;
    // Minutes left are truncated: they turn just after a whole number of minutes remains.
    const qint64 untilTurn = msLeft % 60000 + 1;
    minuteTurn_ = clock.after(Clock::Duration(untilTurn), [this] { refresh(); });
}

DropdownModel::Shown DropdownModel::read() {
    Shown shown;
    const Calendar calendar = services_.desktop().calendar();
    const QDateTime now = services_.desktop().clock.now();
    const SessionEngine& sessions = services_.sessions();

    shown.rung = int(BufferTier::clamp(services_.tier()));
    QList<qint64> tierMinutes;
    try {
        tierMinutes = TessilorStore::settings(services_.context())->tierMinutes();
    } catch (const std::exception&) {
        // The default ladder.
    }
    shown.rungMinutes = BufferTier{shown.rung}.minutes(tierMinutes);

    const TrayText::NextLine line = services_.nextQuestionLine(now);
    shown.nextLead = line.lead;
    shown.nextBold = line.bold;
    shown.nextTail = line.tail;

    shown.todayDate = LocalFormat::user().date(now, calendar, LocalFormat::weekdayMonthDay);
    for (const SessionEngine::TodayRow& row : sessions.todayRows(std::nullopt, calendar)) {
        shown.todayRows.append(QVariantMap{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("title"), row.name + QStringLiteral(" · ") + SessionText::minutes(row.minutes)},
            {QStringLiteral("detail"), row.detail},
            {QStringLiteral("done"), row.status == SessionEngine::TodayRow::Status::done},
        });
    }

    shown.startVisible = sessions.offersNext();
    if (shown.startVisible)
        shown.startLabel = QStringLiteral("Start ") + sessions.next()->name + QStringLiteral(" now");
    shown.pauseEnabled = inWorkBlock();
    shown.overrideEnabled = services_.canLongPress();
    return shown;
}

bool DropdownModel::inWorkBlock() const {
    const auto& current = services_.sessions().current();
    if (!current)
        return false;
    const SessionRun& run = current->run;
    return run.phase.kind == SessionRun::Phase::Kind::active && run.blockIndex >= 0 &&
           run.blockIndex < run.blocks.size() &&
           run.blocks.at(run.blockIndex).kind == BlockKind::work;
}

void DropdownModel::startNext() {
    services_.sessions().startSession();
    services_.reloadState();
    close();
}

void DropdownModel::pause() {
    // The row is disabled outside a work block; a late click does nothing.
    if (!inWorkBlock())
        return;
    services_.showPauseDialog();
    close();
}

void DropdownModel::override() {
    services_.longPress();
}

void DropdownModel::openMainWindow() {
    services_.openMainWindow();
    close();
}

void DropdownModel::quit() {
    quit_();
}

void DropdownModel::close() {
    close_();
}
