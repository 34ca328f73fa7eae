#include "session/SessionEngineFixture.h"
#include "ui/session/TimerCardModel.h"

namespace {

QStringList appNames(const QVariantMap& card) {
    QStringList names;
    for (const QVariant& app : card.value(QStringLiteral("apps")).toList())
        names << app.toMap().value(QStringLiteral("name")).toString();
    return names;
}

} // namespace

// A work block's applications, then the built-in always-allowed ones as this
// system has them: Xcode has no counterpart, the terminal is the installed one.
TEST_F(SessionEngineTest, TheTimerCardNamesOnlyApplicationsThisSystemHas) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, numbered({work(25, {QStringLiteral("org.example.Notes")})}));
    launch(start.addSecs(60));
    app->platform.applications.installed = {
        {QStringLiteral("org.gnome.Console"), QStringLiteral("Console"), {}}};
    engine().start();
    engine().startSession();
    ASSERT_TRUE(engine().current());

    TimerCardModel model(app->platform.applications, [this] { return calendar; }, [] {});
    model.setEngine(&engine());

    EXPECT_EQ(appNames(model.card()), (QStringList{QStringLiteral("Notes"), QStringLiteral("Console")}));
}

// A second passing moves the clock alone: the card, whose lists the screen
// would make again, stays as it was until something else on it changes.
TEST_F(SessionEngineTest, ASecondPassingMovesOnlyTheTimerCardsClock) {
    const QDateTime start = at(2025, 3, 10, 10);
    scheduleBlocks(QStringLiteral("a"), start, numbered({work(25, {QStringLiteral("org.example.Notes")}), rest(5)}));
    launch(start.addSecs(60));
    engine().start();
    engine().startSession();
    ASSERT_TRUE(engine().current());
    TimerCardModel model(app->platform.applications, [this] { return calendar; }, [] {});
    model.setEngine(&engine());
    const QString before = model.clock();
    int cards = 0;
    int ticks = 0;
    QObject::connect(&model, &TimerCardModel::cardChanged, [&cards] { ++cards; });
    QObject::connect(&model, &TimerCardModel::tickChanged, [&ticks] { ++ticks; });

    advance(1);
    EXPECT_NE(model.clock(), before);
    EXPECT_GE(ticks, 1);
    EXPECT_EQ(cards, 0);

    advance(25 * 60); // into the rest: the card is another one
    EXPECT_GE(cards, 1);
}
