#include "quiz/QuizStore.h"

#include "model/Reminder.h"
#include "platform/FakeClock.h"
#include "quiz/QuizSession.h"
#include "ui/ViewPicture.h"
#include "ui/lock/OverlayModel.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

using PhaseKind = QuizSession::PhaseKind;

struct Screen {
    int width;
    int height;
    AnswerMode mode;
    bool mustScroll; // the card is taller than this screen allows
};

// The question card as the lock shows it on laptop and desktop screens, with
// all it can hold at once: two reminders to tick, one coming up, the weekly
// backup due and a long prompt with a hint. Whatever asks for the user must
// be on screen when it asks, the card scrolling as needed.
class QuizCardViewTest : public QuizStore, public ::testing::WithParamInterface<Screen> {
protected:
    static constexpr qint64 hour = 3'600;

    void SetUp() override {
        const Screen screen = GetParam();
        Deck* deck = addDeck(QStringLiteral("history"), 1, screen.mode);
        for (const QString& id : {QStringLiteral("c1"), QStringLiteral("c2")}) {
            auto* card = new Card(
                deck->id(), id, 1,
                QStringLiteral("Which city was the seat of the royal court before the revolution?"),
                {QStringLiteral("Versailles"), QStringLiteral("Château de Versailles")},
                QStringList{QStringLiteral("Fontainebleau, the old hunting residence of the kings"),
                            QStringLiteral("Saint-Germain-en-Laye"), QStringLiteral("Orléans")},
                QStringLiteral("Seventeenth century"), {});
            card->setDeck(deck);
        }
        addReminder(QStringLiteral("essay"), 5 * hour);
        addReminder(QStringLiteral("exam"), 20 * hour);
        addReminder(QStringLiteral("later"), 4 * 24 * hour);
        context->save(); // no backup was ever written: the backup is due

        session = std::make_unique<QuizSession>(*context, events, clock, backup, random);
        session->nextQuestion();
        ASSERT_EQ(session->phaseKind(), PhaseKind::answering);
        ASSERT_TRUE(session->backupDue());
        model.setKind(LockKind::interrupt);
        model.setSession(session.get());

        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Tessilor\nOverlayView {}", QUrl());
        const QSize size(screen.width, screen.height);
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
             {QStringLiteral("showsCard"), true},
             {QStringLiteral("screenSize"), QSizeF(size)},
             {QStringLiteral("width"), size.width()},
             {QStringLiteral("height"), size.height()}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(size);
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }

    void addReminder(const QString& id, qint64 dueInSeconds) {
        context->insert(new Reminder(id, QStringLiteral("Hand in the ") + id,
                                     start.addSecs(dueInSeconds), ReminderKind::exam));
    }
    // The visible item of that name (repeated rows included).
    static QQuickItem* find(QQuickItem* in, const QString& name) {
        for (QQuickItem* child : in->childItems()) {
            if (child->objectName() == name && child->isVisible())
                return child;
            if (QQuickItem* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem* item(const QString& name) {
        QQuickItem* found = find(view.get(), name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Whether the whole of `target` is on the screen and in the part of the
    // card shown.
    bool inView(QQuickItem* target) {
        if (target == nullptr)
            return false;
        QQuickItem* scroller = item(QStringLiteral("cardScroller"));
        const QRectF shown = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        const QRectF rect = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return target->isVisible() && shown.contains(rect) &&
               QRectF(QPointF(0, 0), window.size()).contains(rect);
    }
    // Clicks `name` where it is drawn, once the test has seen it on screen.
    void click(const QString& name) {
        QQuickItem* target = item(name);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(inView(target)) << name.toStdString() << " is off screen";
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        settle();
    }
    void type(const QString& text) {
        for (const char key : text.toLatin1())
            QTest::keyClick(&window, key);
        QTest::keyClick(&window, Qt::Key_Return);
        settle();
    }
    void settle() { QTest::qWait(100); }
    // Saves what the screen shows when TESSILOR_SCREENSHOTS names a folder.
    void picture(const char* step) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        const Screen screen = GetParam();
        QDir().mkpath(folder);
        window.grabWindow().save(QStringLiteral("%1/lock-%2-%3x%4-%5.png")
                                     .arg(folder)
                                     .arg(screen.mode == AnswerMode::typed ? "typed" : "choice")
                                     .arg(screen.width)
                                     .arg(screen.height)
                                     .arg(QLatin1String(step)));
    }

    // What asks for the answer now: the field, or the options.
    QString answerArea() const {
        return GetParam().mode == AnswerMode::typed ? QStringLiteral("answerBox")
                                                    : QStringLiteral("choiceList");
    }
    void answer(bool right) {
        if (GetParam().mode == AnswerMode::typed)
            return type(right ? QStringLiteral("Versailles") : QStringLiteral("Paris"));
        const qint64 correct = session->choices()->correctIndex;
        const qint64 index = right ? correct : (correct + 1) % session->choiceOptions().size();
        click(QStringLiteral("choiceRow%1").arg(index));
    }

    FakeClock clock{start};
    FakeBackupWriter backup{*context};
    SeededRandomSource random{7};
    std::unique_ptr<QuizSession> session;
    OverlayModel model;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
};

TEST_P(QuizCardViewTest, EveryControlThatAsksIsOnScreenWhenItAsks) {
    QQuickItem* scroller = item(QStringLiteral("cardScroller"));
    if (GetParam().mustScroll) {
        ASSERT_GT(scroller->property("contentHeight").toReal(), scroller->height())
            << "the card fits: nothing here needs scrolling";
    }
    picture("reminders");
    EXPECT_TRUE(inView(item(QStringLiteral("reminderPanel"))));
    click(QStringLiteral("reminderRow0"));
    click(QStringLiteral("reminderRow1"));
    ASSERT_TRUE(session->remindersAcknowledged());

    picture("answering");
    EXPECT_TRUE(inView(item(answerArea()))) << "the answer area is off screen";
    answer(false);
    ASSERT_EQ(session->phaseKind(), PhaseKind::missed);

    picture("missed");
    click(QStringLiteral("nextQuestion"));
    ASSERT_EQ(session->phaseKind(), PhaseKind::answering);

    EXPECT_TRUE(inView(item(answerArea()))) << "the next question's answer area is off screen";
    EXPECT_EQ(item(QStringLiteral("missLine"))->property("text").toString(),
              QStringLiteral("You still need one right answer to unlock"));
    answer(true);
    ASSERT_EQ(session->phaseKind(), PhaseKind::awaitingBackup);
    // Right: the lock waits only for the backup, and says only that.
    EXPECT_EQ(item(QStringLiteral("missLine"))->property("text").toString(), QString());

    picture("backup");
    click(QStringLiteral("backUpButton"));
    EXPECT_EQ(backup.calls, 1);
    EXPECT_EQ(session->phaseKind(), PhaseKind::correct);
}

TEST_P(QuizCardViewTest, TheEscHoldsProgressIsInSightOverTheFullestCard) {
    model.setEscProgress(0.4);
    settle();
    picture("esc-hold");
    QQuickItem* bar = item(QStringLiteral("escHoldBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(ViewPicture::shownWhole(bar)) << "the bar is cut off or off screen";
}

// Without a compositor the lock is drawn on solid grey: just outside the
// card's rounded bottom corners lies its shadow, as beside and below the
// card, not a darker square cut off at the card's edges. Scrolled to its
// end, a card taller than the screen shows the same.
TEST_P(QuizCardViewTest, TheBottomCornersShowTheShadowAroundThem) {
    model.setOpaque(true);
    auto* scroller = item(QStringLiteral("cardScroller"));
    ASSERT_NE(scroller, nullptr);
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    settle();
    picture("corners");
    QQuickItem* frame = item(QStringLiteral("questionFrame"));
    ASSERT_NE(frame, nullptr);
    const QRect card = frame->mapRectToScene(frame->boundingRect()).toRect();
    const QImage shown = window.grabWindow();
    // Lightness, 0 to 255, at a point of the scene.
    const auto at = [&](int x, int y) { return shown.pixelColor(x, y).lightness(); };
    const int bottom = card.bottom();
    for (const auto& [inCorner, beside, below] :
         {std::tuple{card.left() + 2, card.left() - 3, card.left() + 2},
          std::tuple{card.right() - 2, card.right() + 3, card.right() - 2}}) {
        SCOPED_TRACE(inCorner);
        EXPECT_NEAR(at(inCorner, bottom - 2), at(beside, bottom - 2), 4);
        EXPECT_NEAR(at(inCorner, bottom - 2), at(below, bottom + 3), 4);
    }
}

// A card taller than the screen keeps its rounded outline on screen at both
// ends, wherever it is scrolled to: never a white edge cut square by the
// window or the scroller. Found down a column just inside the card's left
// edge; a column nearer the edge has not reached the white yet at that row.
TEST_P(QuizCardViewTest, TheCardIsRoundAtBothEndsWhereverItIsScrolled) {
    model.setOpaque(true);
    settle();
    auto* scroller = item(QStringLiteral("cardScroller"));
    QQuickItem* frame = item(QStringLiteral("questionFrame"));
    ASSERT_NE(scroller, nullptr);
    ASSERT_NE(frame, nullptr);
    const int left = qRound(frame->mapToScene(QPointF(0, 0)).x());
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "scrolled to the end" : "at the start");
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", atEnd ? std::max(end, 0.0) : 0.0);
        settle();
        picture(atEnd ? "outline-end" : "outline-start");
        const QImage shown = window.grabWindow();
        const auto white = [&](int x, int y) { return shown.pixelColor(x, y).lightness() >= 250; };
        int top = 0;
        while (top < shown.height() && !white(left + 8, top))
            ++top;
        int bottom = shown.height() - 1;
        while (bottom > top && !white(left + 8, bottom))
            --bottom;
        ASSERT_LT(top, bottom) << "no card found";
        EXPECT_GT(top, 0) << "the card runs off the top of the window";
        EXPECT_LT(bottom, shown.height() - 1) << "the card runs off the bottom of the window";
        EXPECT_FALSE(white(left + 1, top)) << "the top is cut square at " << top;
        EXPECT_FALSE(white(left + 1, bottom)) << "the bottom is cut square at " << bottom;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, QuizCardViewTest,
                         ::testing::Values(Screen{1366, 768, AnswerMode::typed, true},
                                           Screen{1366, 768, AnswerMode::multipleChoice, true},
                                           Screen{1280, 800, AnswerMode::typed, true},
                                           Screen{1280, 800, AnswerMode::multipleChoice, true},
                                           Screen{1920, 1080, AnswerMode::typed, false},
                                           Screen{1920, 1080, AnswerMode::multipleChoice, false}),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                             return QStringLiteral("%1x%2%3")
                                 .arg(param.param.width)
                                 .arg(param.param.height)
                                 .arg(param.param.mode == AnswerMode::typed ? "Typed" : "Choice")
                                 .toStdString();
                         });

} // namespace
