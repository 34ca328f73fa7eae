/*
 * Shows ImportLoopView in a real window over a real ImportLoopModel, clicks, types and drops as a
 * user would, and reads the result from named items and from the model. show() configures the
 * model, creates the view and waits until the window is exposed; item(), text() and click() work
 * on that view and so come after it. Several tests measure where text is drawn at narrow widths,
 * to catch labels that are cut or run past their card. One last fixture-free test covers the step
 * badges of ImportHeader.
 */
#include "ui/imports/ImportLoopModel.h"
#include "ui/ViewPicture.h"

#include <QFile>
#include <QMimeData>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An item below `root` by object name, through the visual tree (items a
// Repeater made have no QObject parent to find them by).
void collectItems(QQuickItem* root, const QString& name, QList<QQuickItem*>& found) {
    // Matches are added parent first and in child order, and the search goes on below a match, so
    // nested items of the same name are found too.
    if (root->objectName() == name)
        found << root;
    for (QQuickItem* child : root->childItems())
        collectItems(child, name, found);
}

// Depth first, stopping at the first match. Where a Repeater gives several items the same name,
// use collectItems instead.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

// The loop on screen over a model whose check answers as scripted.
class ImportLoopViewTest : public ::testing::Test {
protected:
    void show(bool withPrompt, int width = 1100) {
        ImportLoopConfig config;
        // Without a prompt the config keeps its default, which is how a test asks for the layout
        // that has no prompt card.
        if (withPrompt)
            config.prompt = QStringLiteral("Write me a file");
        config.dropName = dropName;
        config.help = {{QStringLiteral("What this makes"), QStringLiteral("Settings.")}};
        // Reads result at the time of the check, so a test can fill it after show() and before the
        // click.
        config.validate = [this](const QString&) { return result; };
        // The model is configured before the view exists, so the view's bindings start from the
        // final config.
        model.setConfig(config);

        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Tessilor\n"
                          "ImportLoopView { height: 600\n"
                          "  property int passes: 0\n  onPassed: passes += 1 }",
                          QUrl());
        // A QML error stops the test here with its text, before anything is created from the
        // component.
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        // Assigning a new view deletes the one before it, so show() can be called again in a loop.
        // The model stays, and with it the attempts, pasted text and note of earlier rounds.
        view.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue<QObject*>(&model)},
             {QStringLiteral("width"), width}})));
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        window.resize(width, 600);
        view->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QQuickItem* item(const char* name) {
        QQuickItem* found = findItem(view.get(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) { return item(name)->property("text").toString(); }
    // The click goes through the window at the button's centre, so an item lying over the button
    // or a disabled button makes the test notice. A hidden button fails first, since its position
    // would mean nothing.
    void click(const char* name) {
        QQuickItem* button = item(name);
        ASSERT_TRUE(button->isVisible()) << name;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
    int problemRows() {
        // Reads the count the item reports, not the number of items found on screen.
        return item("problemRows")->property("count").toInt();
    }

    // show() copies this into the config, so a test that wants another name must set it first.
    QString dropName = QStringLiteral("settings.json");
    ImportLoopConfig::Result result;
    ImportLoopModel model;
    QQmlEngine qml;
    QQuickWindow window;
    // Declared last and so destroyed first, while the window, the engine and the model that its
    // bindings use still exist.
    std::unique_ptr<QQuickItem> view;
};

TEST_F(ImportLoopViewTest, WithoutAPromptShowsTwoColumnsAndNumbersNothing) {
    ASSERT_NO_FATAL_FAILURE(show(false));
    EXPECT_FALSE(item("promptCard")->isVisible());
    EXPECT_EQ(text("checkHeading"), QStringLiteral("Paste or drop the file"));
    EXPECT_TRUE(item("dropHint")->isVisible());
}

TEST_F(ImportLoopViewTest, AFailedCheckListsTwelveProblemsAndNewTextHidesThem) {
    ASSERT_NO_FATAL_FAILURE(show(true));
    EXPECT_EQ(text("checkHeading"), QStringLiteral("2 \u00B7 Paste or drop what it gave you"));
    EXPECT_EQ(text("attemptLabel"), QStringLiteral(" "));
    // One more than the list shows, so twelve rows and "and 1 more" must both appear.
    for (int n = 1; n <= 13; ++n)
        result.problems.append({QStringLiteral("Reminder %1").arg(n), QStringLiteral("bad")});
    click("checkButton");
    EXPECT_EQ(text("attemptLabel"), QStringLiteral("Attempt 2"));
    EXPECT_TRUE(item("problemCard")->isVisible());
    EXPECT_EQ(problemRows(), 12);
    EXPECT_EQ(text("moreProblems"), QStringLiteral("and 1 more \u00B7 the fix-up prompt lists them all"));
    // The view emits passed only for a check that passes, so the handler has not run.
    EXPECT_EQ(view->property("passes").toInt(), 0);

    model.loadText(QStringLiteral("{}"));
    EXPECT_FALSE(item("problemCard")->isVisible());
    // The hint is for an empty editor and goes once there is text.
    EXPECT_FALSE(item("dropHint")->isVisible());
    EXPECT_EQ(model.attempts(), 1); // loading runs no check
}

TEST_F(ImportLoopViewTest, EveryPassingCheckCallsThePassHandler) {
    ASSERT_NO_FATAL_FAILURE(show(true));
    result.passed = true;
    click("checkButton");
    click("checkButton");
    // The second check gives the same result as the first, so passed does not change on the model.
    // The handler must therefore follow each check and not the property's change.
    EXPECT_EQ(view->property("passes").toInt(), 2);
    EXPECT_FALSE(item("problemCard")->isVisible());
}

TEST_F(ImportLoopViewTest, CopyingThePromptShowsItsNote) {
    ASSERT_NO_FATAL_FAILURE(show(true));
    // The prompt and the check share the row.
    EXPECT_EQ(item("promptCard")->width(), item("checkCard")->width());
    click("copyPromptButton");
    EXPECT_EQ(text("noteLabel"), ImportLoopModel::promptCopiedNote);
}

// As wide as the page shows it and as narrow as the builder does: each copy's
// note is shown whole, inside the card.
TEST_F(ImportLoopViewTest, ACopyNoteIsNeverCut) {
    for (const int width : {1100, 940}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(true, width));
        // A failed check is needed first, because the fix-up button belongs to its problems.
        result.problems = {{QStringLiteral("Card 3"), QStringLiteral("bad")}};
        click("checkButton");
        for (const char* button : {"copyPromptButton", "copyFixupButton"}) {
            SCOPED_TRACE(button);
            click(button);
            QQuickItem* note = item("noteLabel");
            QQuickItem* card = item("checkCard");
            // Lets the layout settle around the new note before it is measured.
            QTest::qWait(20);
            EXPECT_FALSE(note->property("truncated").toBool()) << text("noteLabel").toStdString();
            // The right padding is taken off, so the note must end inside the card's content and
            // not merely inside its edge. The extra 0.5 allows for fractional positions.
            const qreal inner = card->width() - card->property("rightPadding").toReal();
            EXPECT_LE(note->mapToItem(card, QPointF(note->width(), 0)).x(), inner + 0.5);
            EXPECT_LE(note->mapToItem(card, QPointF(0, note->height())).y(), card->height());
        }
    }
}

// The page's width in a laptop's window (992) and a wider one: the summary
// beside the problem count, and each problem's message, read whole inside
// the card.
TEST_F(ImportLoopViewTest, AFailedChecksSummaryAndMessagesAreNeverCut) {
    for (const int width : {992, 1100}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(true, width));
        result.summary = QStringLiteral("0 categories \u00B7 1 reminder");
        result.problems = {{QStringLiteral("Session 1"),
                            QStringLiteral("\"templateId\": \"none\" \u00B7 no such template; ids are t")},
                           {QStringLiteral("Top level"),
                            QStringLiteral("\"categories\" is missing \u00B7 the file needs a list of categories")}};
        click("checkButton");
        // The rows and their wrapped heights follow the check, so they get a moment to be laid
        // out.
        QTest::qWait(20);
        QQuickItem* card = item("problemCard");
        // In the card's own coordinates, to match drawnText, which is given the card as its
        // reference.
        const QRectF inside(0, 0, card->width() - card->property("rightPadding").toReal(), card->height());
        QList<QQuickItem*> texts{item("problemSummary")};
        collectItems(card, QStringLiteral("problemMessage"), texts);
        // One summary and two messages; a smaller count would let the loop pass without looking at
        // a message.
        ASSERT_EQ(texts.size(), 3);
        for (QQuickItem* text : texts) {
            EXPECT_FALSE(text->property("truncated").toBool()) << text->property("text").toString().toStdString();
            const QRectF drawn = ViewPicture::drawnText(text, card);
            EXPECT_TRUE(inside.contains(drawn)) << text->property("text").toString().toStdString() << " drawn to "
                                                << drawn.right() << " in a card " << inside.width() << " wide";
        }
    }
}

TEST_F(ImportLoopViewTest, TypingInTheEditorWritesThePastedText) {
    ASSERT_NO_FATAL_FAILURE(show(true));
    QQuickItem* area = item("editorArea");
    // Key events go to the item with focus, so the editor has to take it before the typing.
    area->forceActiveFocus();
    for (const char key : QByteArrayLiteral("{\"a\": \"--\"}"))
        QTest::keyClick(&window, key);
    EXPECT_EQ(model.pasted(), QStringLiteral("{\"a\": \"--\"}"));
    model.loadText(QStringLiteral("{\"b\": 1}"));
    // Loading still reaches the editor after the typing, so the text flows both ways: edits have
    // not cut the editor off from the model.
    EXPECT_EQ(area->property("text").toString(), QStringLiteral("{\"b\": 1}"));
}

// A drop on the editor, as a drag from another application delivers it.
void dropOn(QQuickWindow& window, QQuickItem* target, QPointF at, const QMimeData& data) {
    // Drag events sent to a window carry window coordinates, so the point in the target is mapped
    // to the scene first.
    const QPoint point = target->mapToScene(at).toPoint();
    // Qt Quick finds the item under a drag from the enter and move events, so both are sent before
    // the drop, at the same point and with the same data.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
}

TEST_F(ImportLoopViewTest, ADroppedFileBringsItsContentsAndDroppedTextLandsWhereItFalls) {
    ASSERT_NO_FATAL_FAILURE(show(false));
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl first = write("settings.json", "{\"version\": 1}");
    const QUrl second = write("other.json", "{\"version\": 2}");
    QQuickItem* editor = item("editor");

    QMimeData files;
    // The web address comes first and is passed over; the first local file wins, and the second is
    // not read in its place.
    files.setUrls({QUrl(QStringLiteral("https://example.org/x.json")), first, second});
    dropOn(window, editor, QPointF(editor->width() / 2, editor->height() / 2), files);
    const QString contents = QStringLiteral("{\"version\": 1}");
    // The file is read after the drop returns, so the contents are waited for, up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.pasted() == contents; }, 5000))
        << model.pasted().toStdString();
    EXPECT_EQ(item("editorArea")->property("text").toString(), model.pasted());

    QMimeData text;
    text.setText(QStringLiteral("[1] "));
    // Two pixels from the editor's top left corner the nearest text position is the start, so the
    // dropped text is inserted ahead of the loaded contents. Text arrives at once, with no wait.
    dropOn(window, editor, QPointF(2, 2), text);
    EXPECT_EQ(model.pasted(), QStringLiteral("[1] {\"version\": 1}"));
}

TEST(ImportHeaderTest, MarksStepsBeforeTheCurrentDone) {
    QQmlEngine qml;
    QQmlComponent component(&qml);
    component.setData("import Tessilor\nImportHeader { width: 900; title: \"Import\"\n"
                      "  steps: [\"A\", \"B\", \"C\", \"D\"]; current: 2 }",
                      QUrl());
    std::unique_ptr<QObject> header(component.create());
    ASSERT_NE(header, nullptr) << component.errorString().toStdString();
    QStringList badges;
    for (int i = 0; i < 4; ++i) {
        // Looked up through the visual tree, from step0 to step3.
        QQuickItem* step = findItem(qobject_cast<QQuickItem*>(header.get()), QStringLiteral("step%1").arg(i));
        ASSERT_NE(step, nullptr);
        badges.append(findItem(step, QStringLiteral("badge"))->property("text").toString());
    }
    // current counts from zero: with 2, steps 0 and 1 carry a tick, while the steps at 2 and 3
    // show their numbers counted from one, 3 and 4.
    EXPECT_EQ(badges, (QStringList{QStringLiteral("\u2713"), QStringLiteral("\u2713"),
                                   QStringLiteral("3"), QStringLiteral("4")}));
}

// As narrow as the builder shows it: "Attempt 2" moves under the heading
// instead of widening the card past its edge.
TEST_F(ImportLoopViewTest, TheAttemptCountNeverWidensANarrowCheckCard) {
    ASSERT_NO_FATAL_FAILURE(show(true, 940));
    result.problems.append({QStringLiteral("Top level"), QStringLiteral("bad")});
    click("checkButton");
    ASSERT_EQ(text("attemptLabel"), QStringLiteral("Attempt 2"));
    QQuickItem* card = item("checkCard");
    const qreal inner = card->width() - card->property("rightPadding").toReal();
    QQuickItem* box = item("textBox");
    // The label changes width when its text does, and the layout catches up later. The condition
    // is polled for up to a second instead of being read once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return box->mapToItem(card, QPointF(box->width(), 0)).x() <= inner + 0.5; }, 1000))
        << "the text box runs past the card's edge";
    QQuickItem* label = item("attemptLabel");
    EXPECT_LE(label->mapToItem(card, QPointF(label->width(), 0)).x(), inner + 0.5);
    // Comparing the tops in the card's coordinates shows that the label has moved to a row below
    // the start of the heading.
    EXPECT_GT(label->mapToItem(card, QPointF(0, 0)).y(),
              item("checkHeading")->mapToItem(card, QPointF(0, 0)).y());
}

// As narrow as the builder shows it, with a deck's long file name: the hint
// wraps inside the box's border instead of running over it.
TEST_F(ImportLoopViewTest, TheDropHintStaysInsideTheBoxsBorder) {
    // Set before show(), which puts it into the config the hint is made from.
    dropName = QStringLiteral("introduction-to-new-testament-greek-vocabulary.json");
    ASSERT_NO_FATAL_FAILURE(show(true, 940));
    QTest::qWait(50);
    ViewPicture::save(window, QStringLiteral("import-drop-hint"));
    QQuickItem* box = item("textBox");
    // border is a grouped property, an object of its own, so its width is read through that
    // object.
    const qreal border = box->property("border").value<QObject*>()->property("width").toReal();
    // The box is shrunk by its border on all four sides: a border of 1 takes 2 from the width and
    // 2 from the height. The result is in scene coordinates, as drawnText gives them when no
    // reference item is passed.
    const QRectF inside = box->mapRectToScene(
        QRectF(border, border, box->width() - 2 * border, box->height() - 2 * border));
    QQuickItem* hint = item("dropHintText");
    EXPECT_TRUE(inside.contains(ViewPicture::drawnText(hint)))
        << "drawn at x " << ViewPicture::drawnText(hint).x() << " wide "
        << ViewPicture::drawnText(hint).width() << " in a box " << box->width() << " wide";
    // Fitting is not enough, since a shortened hint would fit as well.
    EXPECT_EQ(hint->property("truncated").toBool(), false);
}

// As wide as the schedule page shows the loop on 1280×800 and 1366×768
// screens: a long problem wraps and is drawn whole inside its row.
TEST_F(ImportLoopViewTest, AProblemIsDrawnWholeInsideItsRow) {
    for (const int width : {992, 1078}) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(true, width));
        result.problems = {
            {QStringLiteral("Session 2"),
             QStringLiteral("\"templateId\": \"deep\" \u00B7 no such template; ids are \"deep-work\", "
                            "\"evening-review\", \"morning-reading\"")},
            {QStringLiteral("Top level"), QStringLiteral("\"version\" is missing")}};
        click("checkButton");
        QTest::qWait(50);
        ViewPicture::save(window, QStringLiteral("import-problems-%1").arg(width));
        QList<QQuickItem*> rows;
        collectItems(view.get(), QStringLiteral("problemRow"), rows);
        // Both problems must have a row before the rows are measured; an empty list would skip the
        // loop and pass.
        ASSERT_EQ(rows.size(), 2);
        QQuickItem* problemCard = item("problemCard");
        // Card and rows are both mapped to the scene, because they have different parents and
        // their own coordinates cannot be compared.
        const QRectF card =
            problemCard->mapRectToScene(QRectF(0, 0, problemCard->width(), problemCard->height()));
        for (QQuickItem* row : rows) {
            QList<QQuickItem*> message;
            collectItems(row, QStringLiteral("problemMessage"), message);
            ASSERT_EQ(message.size(), 1);
            SCOPED_TRACE(message.front()->property("text").toString().toStdString());
            const QRectF rowRect = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            // Two nested checks: the message lies in its row, and the row lies in the card. A row
            // that failed to grow with its wrapped text breaks the first, and a card that failed
            // to grow with its rows breaks the second.
            EXPECT_TRUE(rowRect.contains(ViewPicture::drawnText(message.front())));
            EXPECT_TRUE(card.contains(rowRect));
        }
    }
}

} // namespace
