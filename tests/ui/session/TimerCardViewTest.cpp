/*
 * Renders the timer card from QML in a real window, with a session running behind it, and judges
 * the layout by the positions of the items drawn. The engine fixture supplies the running block,
 * the model turns it into card data, and the QML component gets model and chrome as its initial
 * properties. Items are then found by object name and measured.
 */
#include "session/SessionEngineFixture.h"
#include "ui/session/PresenterChrome.h"
#include "ui/session/TimerCardModel.h"

#include "ui/ViewPicture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// A work block that allows more than one line of applications and sites: the
// caption goes with the last of them, so no line of the flow begins with its
// "·", and everything stays inside the card.
TEST_F(SessionEngineTest, TheAllowedCaptionNeverBeginsALine) {
    const QDateTime start = at(2025, 3, 10, 10);
    // Four applications and five sites are enough to need a second line at the width of 460 used
    // below; the last check proves that they did.
    const QStringList apps{
        QStringLiteral("org.example.Notes"), QStringLiteral("org.example.Reader"),
        QStringLiteral("org.example.Dictionary"), QStringLiteral("org.example.Flashcards")};
    scheduleBlocks(
        QStringLiteral("a"), start,
        numbered({work(25, apps,
                       {QStringLiteral("en.wikipedia.org"), QStringLiteral("scholar.example.edu"),
                        QStringLiteral("docs.python.org"), QStringLiteral("developer.mozilla.org"),
                        QStringLiteral("translate.example.com")})}));
    launch(start.addSecs(60));
    engine().start();
    engine().startSession();
    ASSERT_TRUE(engine().current());
    TimerCardModel model(
        app->platform.applications, [this] { return calendar; }, [] {});
    model.setEngine(&engine());
    PresenterChrome chrome;

    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import Tessilor\nTimerCard {}", QUrl());
    // The card is declared after the model, the chrome and the QML engine, so it is destroyed
    // before them and never outlives what it is bound to. A failed creation gives null, which the
    // next check reports with the component's own errors.
    std::unique_ptr<QQuickItem> card(
        qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
             {QStringLiteral("chrome"), QVariant::fromValue<QObject*>(&chrome)}})));
    ASSERT_NE(card, nullptr) << component.errorString().toStdString();
    QQuickWindow window;
    ASSERT_TRUE(ViewPicture::present(window, card.get(), 460, 700));
    ViewPicture::save(window, QStringLiteral("timer-card-allowed"));

    const QList<QQuickItem*> captions =
        ViewPicture::shownItemsNamed(card.get(), QStringLiteral("allowedCaption"));
    ASSERT_EQ(captions.size(), 1);
    QQuickItem* caption = captions.front();
    // Two parents up: the caption shares a row with the last allowed item, and that row is a child
    // of the flow. An x of 0 within the flow would therefore mean that the caption starts a line.
    QQuickItem* flow = caption->parentItem()->parentItem();
    EXPECT_GT(caption->mapToItem(flow, QPointF(0, 0)).x(), 0) << "a line begins with the caption";
    QQuickItem* frame =
        ViewPicture::shownItemsNamed(card.get(), QStringLiteral("windowCard")).value(0);
    ASSERT_NE(frame, nullptr);
    // Card and rows have different parents, so both are mapped to scene coordinates before their
    // edges are compared.
    const QRectF inside = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    for (QQuickItem* row : flow->childItems()) {
        if (!row->isVisible())
            continue;
        const QRectF drawn = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
        EXPECT_TRUE(drawn.left() >= inside.left() && drawn.right() <= inside.right())
            << "an allowed item runs past the card";
    }
    // The flow did wrap: this is the case that matters.
    EXPECT_GT(flow->height(), caption->height() * 1.5);
}
