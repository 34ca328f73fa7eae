/*
 * Turns what TimerCard::content works out into values QML can bind to. setEngine ties two engine
 * signals to refresh, which samples the engine, builds the whole map and publishes it in two
 * parts: clock and ring with tickChanged, the rest with cardChanged, each only when its values
 * differ from the last ones. act reads the button's label back from the published map, so a press
 * does what the card last showed.
 */
#include "ui/session/TimerCardModel.h"

#include "platform/ShownApplications.h"
#include "quiz/QuizText.h"
#include "session/AppNames.h"
#include "session/SessionEngine.h"
#include "session/TimerCardContent.h"

namespace {

QString kindName(TimerCardContent::Card card) {
    switch (card) {
    case TimerCardContent::Card::none:
        return QStringLiteral("none");
    case TimerCardContent::Card::block:
        return QStringLiteral("block");
    case TimerCardContent::Card::endOfRest:
        return QStringLiteral("endOfRest");
    }
    // Answers for a value outside the enumeration. The switch has no default, so a compiler can
    // warn about an enumerator that is left out.
    return QStringLiteral("none");
}

} // namespace

TimerCardModel::TimerCardModel(ApplicationCatalogue& catalogue, std::function<Calendar()> calendar,
                               std::function<void()> onPause, QObject* parent)
    : QObject(parent), catalogue_(catalogue), calendar_(std::move(calendar)),
      onPause_(std::move(onPause)) {}

void TimerCardModel::setEngine(SessionEngine* engine) {
    // Connecting the same engine again would run refresh twice for each signal.
    if (engine == engine_)
        return;
    for (const auto& connection : std::as_const(connections_))
        disconnect(connection);
    connections_.clear();
    engine_ = engine;
    if (engine != nullptr) {
        connections_ << connect(engine, &SessionEngine::nowChanged, this, &TimerCardModel::refresh)
                     << connect(engine, &SessionEngine::currentChanged, this,
                                &TimerCardModel::refresh);
    }
    // Runs without an engine too, so the card is then built from no session, an invalid time and
    // no apps.
    refresh();
}

void TimerCardModel::refresh() {
    std::optional<SessionEngine::Current> current;
    QDateTime now;
    QList<QString> apps;
    if (engine_) {
        current = engine_->current();
        now = engine_->now();
        // The index is tested before at(), which must not be asked outside the list: with 3
        // blocks, a blockIndex of 3 or -1 leaves apps empty.
        if (current && current->run.blockIndex >= 0 &&
            current->run.blockIndex < current->run.blocks.size())
            apps = engine_->lockdown(current->run.blocks.at(current->run.blockIndex));
    }
    // Fetched once for each refresh, so the times on one card are all written in the same
    // calendar.
    const Calendar calendar = calendar_();
    const TimerCardContent c = TimerCard::content(
        current, now, apps,
        [&calendar](const QDateTime& at) { return QuizText::time(at, calendar); });

    QVariantMap map;
    map[QStringLiteral("card")] = kindName(c.card);
    map[QStringLiteral("colour")] = c.colour;
    map[QStringLiteral("kind")] = int(c.kind);
    map[QStringLiteral("paused")] = c.paused;
    map[QStringLiteral("title")] = c.title;
    map[QStringLiteral("context")] = c.context;
    map[QStringLiteral("pauseLine")] = c.pauseLine.value_or(QString());
    map[QStringLiteral("isWork")] = c.isWork;
    map[QStringLiteral("notes")] = c.notes;
    map[QStringLiteral("apps")] = shownApps(c.apps);
    map[QStringLiteral("sites")] = QVariant(QStringList(c.sites.cbegin(), c.sites.cend()));
    map[QStringLiteral("actionLabel")] = c.actionLabel;
    QVariantList strip;
    for (const auto& block : c.strip) {
        strip.append(QVariantMap{{QStringLiteral("label"), block.label},
                                 {QStringLiteral("minutes"), block.minutes},
                                 {QStringLiteral("done"), block.done},
                                 {QStringLiteral("current"), block.current}});
    }
    map[QStringLiteral("strip")] = strip;
    map[QStringLiteral("stripTotal")] = c.stripTotal;
    map[QStringLiteral("upNextTitle")] = c.upNextTitle;
    map[QStringLiteral("upNextDetail")] = c.upNextDetail.value_or(QString());
    map[QStringLiteral("hint")] = c.hint;
    // The three values are stored before the signal, so a reader of one finds the others up to
    // date as well. card_ is still the previous map while tickChanged is handled.
    if (c.clock != clock_ || c.ringProgress != ringProgress_ || c.ringSeconds != ringSeconds_) {
        clock_ = c.clock;
        ringProgress_ = c.ringProgress;
        ringSeconds_ = c.ringSeconds;
        emit tickChanged();
    }
    // Compares the maps by value, lists included. A tick that moved only the clock ends here.
    if (map == card_)
        return;
    card_ = map;
    emit cardChanged();
}

QVariantList TimerCardModel::shownApps(const QList<QString>& apps) const {
    QVariantList list;
    for (const ShownApplication& app : shownApplications(&catalogue_, apps)) {
        list.append(
            QVariantMap{{QStringLiteral("id"), app.info.id},
                        {QStringLiteral("name"), AppNames::withoutAppSuffix(app.info.name)}});
    }
    return list;
}

void TimerCardModel::act() {
    if (!engine_)
        return;
    // The label is also the key to the action: a wording changed in TimerCard::content has to
    // change here too, or the button does nothing.
    const QString label = card_.value(QStringLiteral("actionLabel")).toString();
    if (label == QLatin1String("PAUSE"))
        onPause_();
    else if (label == QLatin1String("RESUME"))
        engine_->resume();
    else if (label == QLatin1String("SKIP REST"))
        engine_->endRestEarly();
}

void TimerCardModel::openApp(const QString& appId) {
    if (engine_)
        engine_->openAllowedApp(appId);
}
