/*
 * Turns the session engine's state into one property map for the start nag card. The engine's
 * signals, a new engine and a new calendar all lead to refresh, which rebuilds the whole map and
 * announces it only if it differs. The card's actions go to the engine and leave the map alone.
 */
#include "ui/session/StartNagModel.h"

#include "session/SessionEngine.h"
#include "session/StartNagContent.h"

StartNagModel::StartNagModel(QObject* parent)
    : QObject(parent), calendar_([] { return Calendar::system(); }) {
    // Fills the card before an engine is set, so its keys exist from the start.
    refresh();
}

QObject* StartNagModel::engineObject() const {
    return engine_.data();
}

void StartNagModel::setEngineObject(QObject* engine) {
    // An object of another type casts to null, which detaches the present engine.
    setEngine(qobject_cast<SessionEngine*>(engine));
}

void StartNagModel::setEngine(SessionEngine* engine) {
    if (engine == engine_)
        return;
    // Otherwise the engine being replaced would go on triggering refreshes.
    for (const auto& connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
    engine_ = engine;
    if (engine != nullptr) {
        connections_ << connect(engine, &SessionEngine::nowChanged, this, &StartNagModel::refresh)
                     << connect(engine, &SessionEngine::currentChanged, this,
                                &StartNagModel::refresh)
                     // A released engine leaves an empty card, not a stale one.
                     << connect(engine, &QObject::destroyed, this, &StartNagModel::refresh);
    }
    // Listeners to this signal still read the previous card; cardChanged follows if the content
    // differs.
    emit engineChanged();
    refresh();
}

void StartNagModel::setCalendar(std::function<Calendar()> calendar) {
    // Must be callable, since refresh invokes it whenever an engine is set, and afresh each time.
    calendar_ = std::move(calendar);
    refresh();
}

void StartNagModel::refresh() {
    const StartNagContent c =
        engine_ ? StartNag::content(engine_->current(), engine_->now(), calendar_())
                : StartNagContent{};
    QVariantList rows;
    for (const StartNagContent::Row& row : c.rows) {
        rows.append(QVariantMap{{QStringLiteral("position"), row.position},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("minutes"), row.minutes},
                                {QStringLiteral("isWork"), row.isWork}});
    }
    const QVariantMap map{{QStringLiteral("shown"), c.shown},
                          {QStringLiteral("scheduled"), c.scheduled},
                          {QStringLiteral("startBy"), c.startBy},
                          {QStringLiteral("name"), c.name},
                          {QStringLiteral("summary"), c.summary},
                          {QStringLiteral("rows"), rows},
                          {QStringLiteral("countdown"), c.countdown},
                          {QStringLiteral("resets"), c.resets},
                          {QStringLiteral("expiry"), c.expiry}};
    // The comparison includes the nested rows, so a tick of the clock that alters nothing shown
    // does not disturb the view.
    if (map == card_)
        return;
    card_ = map;
    emit cardChanged();
}

void StartNagModel::start() {
    if (engine_)
        engine_->startSession();
}

void StartNagModel::moreTime() {
    if (engine_)
        engine_->resetNag();
}
