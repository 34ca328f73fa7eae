#include "services/ServicesFixture.h"
#include "ui/builder/DeckBuilderPage.h"
#include "ui/ViewPicture.h"

#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

// The deck builder page on screen over a real store, driven by the keyboard:
// every step's controls are reached with Tab and act on Enter or Space.
class DeckBuilderViewTest : public ::testing::Test {
protected:
    using Step = DeckBuilderModel::Step;

    void SetUp() override {
        QQmlComponent component(&qml);
        // Sized once made, as the main window's loader sizes its screens.
        component.setData("import Tessilor\nDeckBuilderView {}", QUrl());
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"),
              QVariant::fromValue<QObject*>(fixture.services.get())}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        view->setSize(QSizeF(1000, 720));
        page = qobject_cast<DeckBuilderPage*>(view->property("page").value<QObject*>());
        ASSERT_NE(page, nullptr);
        window.resize(1000, 720);
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.requestActivate();
    }

    DeckBuilderModel& model() { return *page->model(); }
    // The review of 300 cards, laid out.
    void showLongReview() {
        QList<DeckFile::Card> cards;
        for (int i = 0; i < 300; ++i) {
            DeckFile::Card card;
            card.id = QString::number(i + 1);
            card.unit = 1;
            card.prompt = QStringLiteral("prompt %1").arg(i + 1);
            card.answer = QStringLiteral("answer %1").arg(i + 1);
            cards.append(card);
        }
        model().setCards(cards);
        model().setStep(Step::review);
        QTest::qWait(50);
    }
    QQuickItem* item(const QString& name) { return view->findChild<QQuickItem*>(name); }
    // Tabs until `name` has the focus; false when it is never reached.
    bool tabTo(const QString& name) {
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(&window, Qt::Key_Tab);
            QQuickItem* focused = window.activeFocusItem();
            for (QQuickItem* it = focused; it; it = it->parentItem())
                if (it->objectName() == name)
                    return true;
        }
        return false;
    }
    void press(Qt::Key key) { QTest::keyClick(&window, key); }
    void typeText(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
    }
    // Writes the window as <folder>/builder-<name>.png when TESSILOR_SCREENSHOTS names a folder.
    void shoot(const QString& name) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QTest::qWait(50);
        QDir().mkpath(folder);
        window.grabWindow().save(folder + QStringLiteral("/builder-") + name +
                                 QStringLiteral(".png"));
    }

    ServicesFixture fixture;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> view;
    DeckBuilderPage* page = nullptr;
};

TEST_F(DeckBuilderViewTest, ADeckIsBuiltByHandWithTheKeyboardAlone) {
    shoot(QStringLiteral("choose"));
    ASSERT_TRUE(tabTo(QStringLiteral("startOwn")));
    press(Qt::Key_Return);
    ASSERT_EQ(model().step(), Step::titleType);

    // The title field has the focus on arrival.
    typeText(QStringLiteral("Capitals"));
    EXPECT_EQ(model().title(), "Capitals");
    ASSERT_TRUE(tabTo(QStringLiteral("multipleChoiceCard")));
    press(Qt::Key_Space);
    EXPECT_TRUE(model().multipleChoice());
    shoot(QStringLiteral("title"));
    ASSERT_TRUE(tabTo(QStringLiteral("continueToReview")));
    press(Qt::Key_Return);
    ASSERT_EQ(model().step(), Step::review);
    shoot(QStringLiteral("review-empty"));

    ASSERT_TRUE(tabTo(QStringLiteral("addCard")));
    press(Qt::Key_Return);
    ASSERT_EQ(model().cardCount(), 1);
    // The new card's prompt has the focus.
    typeText(QStringLiteral("France"));
    press(Qt::Key_Tab);
    typeText(QStringLiteral("paris, Paris City,"));
    shoot(QStringLiteral("review-editor"));
    EXPECT_EQ(model().cards().front().prompt, "France");
    EXPECT_EQ(model().cards().front().answer, "paris");
    EXPECT_EQ(model().cards().front().acceptedAnswers, QStringList{"Paris City"});
    ASSERT_TRUE(tabTo(QStringLiteral("closeEditor")));
    press(Qt::Key_Return);
    EXPECT_FALSE(model().editingRow());
    EXPECT_EQ(page->listStatus(), "Passed · 1 card · 1 week");

    ASSERT_TRUE(tabTo(QStringLiteral("commit")));
    press(Qt::Key_Return);
    const Deck* deck = TessilorStore::deck(QStringLiteral("capitals"), fixture.services->context());
    ASSERT_TRUE(deck);
    EXPECT_EQ(deck->answerMode(), AnswerMode::multipleChoice);
    EXPECT_EQ(model().step(), Step::choose);
}

// As a main window of 1280 x 800 shows the page: a blank title is refused
// beside the button that was pressed, not at the foot of the window.
TEST_F(DeckBuilderViewTest, ABlankTitleIsRefusedBesideItsButton) {
    window.resize(1048, 800);
    view->setSize(QSizeF(1048, 800));
    model().setStep(Step::titleType);
    QTest::qWait(50);
    ASSERT_TRUE(tabTo(QStringLiteral("continueToReview")));
    press(Qt::Key_Return);
    ASSERT_EQ(model().message(), std::optional(QStringLiteral("Give the deck a title first.")));
    QTest::qWait(50);
    shoot(QStringLiteral("blank-title"));

    QQuickItem* button = item(QStringLiteral("continueToReview"));
    ASSERT_NE(button, nullptr);
    const QRectF pressed = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    // Every line on screen that says so lies beside the button.
    int shown = 0;
    for (QQuickItem* line : view->findChildren<QQuickItem*>()) {
        if (!line->isVisible() || line->property("text").toString() != "Give the deck a title first.")
            continue;
        ++shown;
        const QRectF at = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        EXPECT_LT(std::abs(at.center().y() - pressed.center().y()), pressed.height())
            << line->objectName().toStdString() << " at " << at.center().y() << ", the button at "
            << pressed.center().y();
        EXPECT_LE(at.right(), pressed.left());
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(DeckBuilderViewTest, ARowOpensOnEnterAndEscClosesItsEditor) {
    model().setTitle(QStringLiteral("Greek"));
    model().setStep(Step::review);
    for (int i = 0; i < 30; ++i) {
        page->addCard();
        page->setCardPrompt(i, QStringLiteral("λόγος %1").arg(i + 1));
        page->setCardAnswers(i, QStringLiteral("word, thing"));
    }
    page->closeEditor();
    page->saveAsDraft();
    shoot(QStringLiteral("review-list"));
    ASSERT_TRUE(tabTo(QStringLiteral("cardRow2")));
    press(Qt::Key_Return);
    EXPECT_EQ(model().editingRow(), 2);
    press(Qt::Key_Escape);
    EXPECT_FALSE(model().editingRow());

    model().setStep(Step::choose);
    shoot(QStringLiteral("choose-drafts"));
    ASSERT_TRUE(tabTo(QStringLiteral("continueDraft")));
    press(Qt::Key_Return);
    EXPECT_EQ(model().step(), Step::review);
    EXPECT_EQ(model().cardCount(), 30);
}

// Rows of a scrolled list hang in the item tree only.
static QQuickItem* shownItem(QQuickItem* from, const QString& name) {
    if (from->objectName() == name)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = shownItem(child, name))
            return found;
    return nullptr;
}

TEST_F(DeckBuilderViewTest, ALongDeckMakesItsRowsAsTheyComeIntoView) {
    model().setTitle(QStringLiteral("Long"));
    QList<DeckFile::Card> cards;
    for (int i = 0; i < 2000; ++i) {
        DeckFile::Card card;
        card.id = QStringLiteral("c%1").arg(i);
        card.unit = 1;
        card.prompt = QStringLiteral("prompt %1").arg(i);
        card.answer = QStringLiteral("answer %1").arg(i);
        cards.append(card);
    }
    model().setCards(cards);
    model().setStep(Step::review);
    QTest::qWait(50);
    EXPECT_TRUE(shownItem(view.get(), QStringLiteral("cardRow0")));
    EXPECT_FALSE(shownItem(view.get(), QStringLiteral("cardRow1999")));

    // A card added at the end is scrolled to, with its editor made.
    page->addCard();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownItem(view.get(), QStringLiteral("cardEditor2000")) != nullptr; }))
        << "the added card's editor was never made";
}

// Scrolling a long list away from an open card and back moves the rows by
// just the distance scrolled: the editor made again takes no focus and pulls
// nothing into view, and at the top every row sits right under the one before.
TEST_F(DeckBuilderViewTest, AnOpenCardScrolledAwayAndBackKeepsTheListInPlace) {
    showLongReview();
    page->openEditor(1);
    QTest::qWait(50);
    QQuickItem* editor = shownItem(view.get(), QStringLiteral("cardEditor1"));
    ASSERT_TRUE(editor && editor->isAncestorOf(window.activeFocusItem())) << "an opened card takes the keyboard";
    auto* list = qobject_cast<QQuickItem*>(
        shownItem(view.get(), QStringLiteral("cardScroll"))->property("flickable").value<QObject*>());
    ASSERT_TRUE(list);
    const auto slotAt = [&](int index) {
        QQuickItem* slot = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, slot), Q_ARG(int, index));
        return slot;
    };
    const auto top = [&](QQuickItem* item) { return item->mapToItem(list, QPointF()).y(); };

    // Down in wheel-sized steps past the editor, then back up to the top.
    for (const qreal step : {60.0, -60.0}) {
        for (int i = 0; i < 12; ++i) {
            const qreal contentY = list->property("contentY").toReal();
            int middle = -1;
            QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, middle), Q_ARG(qreal, 20.0),
                                      Q_ARG(qreal, contentY + list->height() / 2));
            ASSERT_GE(middle, 0);
            const qreal before = top(slotAt(middle));
            list->setProperty("contentY", contentY + step);
            QTest::qWait(20);
            ASSERT_TRUE(slotAt(middle)) << "row " << middle + 1 << " left the view: the list jumped";
            EXPECT_EQ(top(slotAt(middle)), before - step) << "row " << middle + 1 << " jumped";
        }
    }
    // The first editor went as it left the view; the one made again on the
    // way back has not taken the keyboard.
    editor = shownItem(view.get(), QStringLiteral("cardEditor1"));
    EXPECT_FALSE(editor && editor->isAncestorOf(window.activeFocusItem()));

    list->setProperty("contentY", list->property("originY"));
    QTest::qWait(20);
    QQuickItem* first = shownItem(view.get(), QStringLiteral("cardRow0"));
    editor = shownItem(view.get(), QStringLiteral("cardEditor1"));
    QQuickItem* third = shownItem(view.get(), QStringLiteral("cardRow2"));
    ASSERT_TRUE(first && editor && third);
    EXPECT_EQ(top(first), 0.0);
    EXPECT_EQ(top(editor), top(first) + first->height() + 4);
    EXPECT_EQ(top(third), top(editor) + editor->height() + 4);
}

// The last card of a long list opened with a click shows its whole editor.
TEST_F(DeckBuilderViewTest, TheLastCardOpensWithItsWholeEditorInView) {
    showLongReview();
    auto* list = qobject_cast<QQuickItem*>(
        shownItem(view.get(), QStringLiteral("cardScroll"))->property("flickable").value<QObject*>());
    ASSERT_TRUE(list);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTest::qWait(50);
    QQuickItem* last = shownItem(view.get(), QStringLiteral("cardRow299"));
    ASSERT_TRUE(last);
    QTest::mouseClick(&window, Qt::LeftButton, {},
                      last->mapToScene(QPointF(last->width() / 2, last->height() / 2)).toPoint());
    QTest::qWait(100);
    QQuickItem* editor = shownItem(view.get(), QStringLiteral("cardEditor299"));
    ASSERT_TRUE(editor);
    const QRectF shown = editor->mapRectToItem(list, editor->boundingRect());
    EXPECT_GE(shown.top(), 0.0);
    EXPECT_LE(shown.bottom(), list->height());
}

// The narrow answers column (a long prompt, a short answer) keeps its whole
// title, over more lines.
TEST_F(DeckBuilderViewTest, TheAnswersColumnTitleIsShownWhole) {
    DeckFile::Card card;
    card.id = QStringLiteral("1");
    card.unit = 1;
    card.prompt = QStringLiteral("What is the capital of the Federal Republic of Germany?");
    card.answer = QStringLiteral("Berlin");
    model().setCards({card});
    model().setStep(Step::review);
    QTest::qWait(20);
    QQuickItem* title = shownItem(view.get(), QStringLiteral("answersTitle"));
    ASSERT_TRUE(title);
    EXPECT_LT(title->width(), title->implicitWidth()) << "the column is narrower than its title";
    EXPECT_FALSE(title->property("truncated").toBool());
    EXPECT_GE(title->property("lineCount").toInt(), 2);
}

// In a short window the AI step's check column scrolls, with the sample
// check's problems listed: however far it is scrolled, the step indicator
// above it looks the same.
TEST_F(DeckBuilderViewTest, TheAiStepScrollsUnderTheStepIndicator) {
    window.resize(1000, 560);
    view->setSize(QSizeF(1000, 560));
    page->applySnapshotScene(QStringLiteral("builder-ai"));
    ASSERT_EQ(model().step(), Step::aiLoop);
    QTest::qWait(50);
    auto* flickable = qobject_cast<QQuickItem*>(
        shownItem(view.get(), QStringLiteral("checkColumn"))->property("flickable").value<QObject*>());
    ASSERT_TRUE(flickable);
    const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
    ASSERT_GT(end, 60) << "the column does not scroll at this size";
    QQuickItem* indicator = item(QStringLiteral("stepIndicator"));
    ASSERT_TRUE(indicator);
    const QRectF drawn = indicator->mapRectToScene(indicator->boundingRect());
    const QRect band(0, int(drawn.top()), 1000, int(drawn.height()));
    const QImage unscrolled = window.grabWindow().copy(band);
    shoot(QStringLiteral("ai-short"));

    for (const qreal y : {qreal(30), end}) {
        SCOPED_TRACE(y);
        flickable->setProperty("contentY", y);
        QTest::qWait(50);
        EXPECT_TRUE(window.grabWindow().copy(band) == unscrolled) << "the column passes over the indicator";
    }
    shoot(QStringLiteral("ai-scrolled"));
}

// At the sizes of the page in a 1366x768 and a 1920x1080 main window: the
// prompt and the answers share what the other columns leave, so a long
// prompt beside short answers is whole when the row has room for it, and a
// prompt cut for want of room shows whole on hover. The column titles stand
// over the rows' columns.
TEST_F(DeckBuilderViewTest, ReviewPromptsTakeTheRoomTheRowLeaves) {
    const QString czech = QStringLiteral("Capital of the Czech Republic");
    const QString capital = QStringLiteral("What is the capital of the Federal Republic of Germany?");
    const QString endless = QStringLiteral("Which river flows through Vienna, Bratislava, Budapest and "
                                           "Belgrade before it reaches the Black Sea? Name it in the "
                                           "language of each of these four capitals.");
    const QStringList prompts{czech, capital, endless};
    QList<DeckFile::Card> cards;
    for (const QString& prompt : prompts) {
        DeckFile::Card card;
        card.id = QString::number(cards.size() + 1);
        card.unit = 1;
        card.prompt = prompt;
        card.answer = QStringLiteral("Berlin");
        cards.append(card);
    }
    model().setCards(cards);
    model().setStep(Step::review);
    const struct {
        int width, height;
        QStringList cut;
    } cases[] = {{1134, 708, {capital, endless}}, {1688, 1020, {endless}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        view->setSize(QSizeF(c.width, c.height));
        window.resize(c.width, c.height);
        QTest::qWait(50);
        shoot(QStringLiteral("review-long-%1").arg(c.width));
        QQuickItem* promptTitle = shownItem(view.get(), QStringLiteral("promptTitle"));
        QQuickItem* answersTitle = shownItem(view.get(), QStringLiteral("answersTitle"));
        ASSERT_TRUE(promptTitle && answersTitle);
        const auto span = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        for (int i = 0; i < prompts.size(); ++i) {
            SCOPED_TRACE(prompts[i].toStdString());
            QQuickItem* row = shownItem(view.get(), QStringLiteral("cardRow%1").arg(i));
            ASSERT_TRUE(row);
            QQuickItem* prompt = shownItem(row, QStringLiteral("builderPrompt"));
            QQuickItem* answers = shownItem(row, QStringLiteral("builderAnswers"));
            ASSERT_TRUE(prompt && answers);
            EXPECT_EQ(prompt->property("text").toString(), prompts[i]);
            EXPECT_EQ(prompt->property("truncated").toBool(), c.cut.contains(prompts[i]));
            EXPECT_FALSE(answers->property("truncated").toBool());
            EXPECT_DOUBLE_EQ(span(prompt).left(), span(promptTitle).left());
            EXPECT_DOUBLE_EQ(span(prompt).right(), span(promptTitle).right());
            EXPECT_DOUBLE_EQ(span(answers).left(), span(answersTitle).left());
            EXPECT_DOUBLE_EQ(span(answers).right(), span(answersTitle).right());
        }
    }
    QQuickItem* cut = shownItem(shownItem(view.get(), QStringLiteral("cardRow2")),
                                QStringLiteral("builderPrompt"));
    EXPECT_TRUE(ViewPicture::tipShown(window, cut, endless));
}

// A deck file handed over while the page is not shown: the page opens on the
// AI step, whose columns share the whole row with no help panel beside them.
class HandedFileBuilderViewTest : public DeckBuilderViewTest {
protected:
    void SetUp() override {
        fixture.services->queueImport(ImportKind::deck, QStringLiteral(R"({"name": "Capitals"})"));
        DeckBuilderViewTest::SetUp();
    }
};

TEST_F(HandedFileBuilderViewTest, TheAiStepTakesTheWholeRow) {
    ASSERT_EQ(model().step(), Step::aiLoop);
    QTest::qWait(50);
    shoot(QStringLiteral("ai-handed"));
    QQuickItem* help = shownItem(view.get(), QStringLiteral("loopHelp"));
    QQuickItem* prompt = shownItem(view.get(), QStringLiteral("promptCard"));
    ASSERT_TRUE(help && prompt);
    // The page's margins are 28 on either side.
    EXPECT_DOUBLE_EQ(help->mapRectToScene(help->boundingRect()).right(), 1000 - 28);
    EXPECT_DOUBLE_EQ(prompt->mapRectToScene(prompt->boundingRect()).left(), 28);
}
