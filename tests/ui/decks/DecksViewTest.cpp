#include "ui/decks/CardColumns.h"
#include "DecksFixture.h"
#include "ui/ViewPicture.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// The decks screen as wide and high as the main window shows it maximised on
// a screen of 1280×800, 1366×768 and 1920×1080.
namespace {

class DecksViewTest : public ::testing::Test, protected DecksFixture {
protected:
    void show(int width, int height) {
        QQmlComponent component(&qml);
        component.setData("import QtQuick\nimport Tessilor\n"
                          "ModalStage { id: stage; property QtObject services\n"
                          "  DecksView { anchors.fill: parent; services: stage.services } }",
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(services.get())},
             {QStringLiteral("width"), width},
             {QStringLiteral("height"), height}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(ViewPicture::present(window, root.get(), width, height));
        QTest::qWait(50);
    }
    // Delegates have no QObject parent, so the item tree is walked.
    static void collectSets(QQuickItem* in, QList<QQuickItem*>& found) {
        if (in->objectName().startsWith(QStringLiteral("curated_")))
            found << in;
        for (QQuickItem* child : in->childItems())
            collectSets(child, found);
    }
    static QQuickItem* only(QQuickItem* in, const char* name) {
        const QList<QQuickItem*> found = ViewPicture::itemsNamed(in, QString::fromLatin1(name));
        EXPECT_EQ(found.size(), 1) << name;
        return found.value(0);
    }
    static QRectF sceneRect(QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    void screenshot(const QString& name) {
        ViewPicture::save(window, name);
    }

    // The screen sizes the main window is maximised on, less its own chrome.
    static inline const QList<std::pair<int, int>> sizes{{1048, 740}, {1134, 708}, {1688, 1020}};

    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

// Each set's name and summary lie inside the panel (within the well's
// padding), clear of the set's colour bar and switch.
TEST_F(DecksViewTest, ASummaryStaysInsideTheWellAndClearOfTheSwitch) {
    addDeck(QStringLiteral("greek"), 1.0, true, QStringLiteral("Greek vocabulary"));
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width, height));
        screenshot(QStringLiteral("decks-curated-%1").arg(width));
        QQuickItem* well = only(root.get(), "curatedSets");
        ASSERT_NE(well, nullptr);
        QList<QQuickItem*> sets;
        collectSets(well, sets);
        ASSERT_EQ(sets.size(), 2);
        for (QQuickItem* set : sets) {
            QQuickItem* name = only(set, "curatedName");
            QQuickItem* summary = only(set, "curatedSummary");
            QQuickItem* bar = only(set, "curatedBar");
            QQuickItem* toggle = only(set, "curatedToggle");
            ASSERT_TRUE(name && summary && bar && toggle);
            SCOPED_TRACE(name->property("text").toString().toStdString());
            for (QQuickItem* text : {name, summary}) {
                const QRectF drawn = ViewPicture::drawnText(text);
                EXPECT_TRUE(sceneRect(well).contains(drawn)) << text->objectName().toStdString();
                EXPECT_FALSE(drawn.intersects(sceneRect(toggle))) << text->objectName().toStdString();
                EXPECT_FALSE(drawn.intersects(sceneRect(bar))) << text->objectName().toStdString();
            }
        }
        root.reset();
    }
}

// The prompt and answers columns share the room: a prompt is drawn whole
// beside short answers at every size, and no row runs past the table.
TEST_F(DecksViewTest, TheCardTableDrawsPromptsWholeWhenThereIsRoom) {
    Deck* deck = addDeck(QStringLiteral("geo"));
    Card* germany = addCard(deck, QStringLiteral("c1"), {QStringLiteral("Berlin")});
    germany->setPrompt(QStringLiteral("Capital of Germany"));
    Card* france = addCard(deck, QStringLiteral("c2"), {QStringLiteral("Paris"), QStringLiteral("Paname")});
    france->setPrompt(QStringLiteral("Capital of France"));
    context().save();
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width, height));
        screenshot(QStringLiteral("decks-cards-%1").arg(width));
        QQuickItem* table = only(root.get(), "cardRows");
        ASSERT_NE(table, nullptr);
        QList<QQuickItem*> texts;
        texts += ViewPicture::itemsNamed(table, QStringLiteral("cardPrompt"));
        texts += ViewPicture::itemsNamed(table, QStringLiteral("cardAnswers"));
        ASSERT_EQ(texts.size(), 4);
        for (QQuickItem* text : texts) {
            SCOPED_TRACE(text->property("text").toString().toStdString());
            EXPECT_FALSE(text->property("truncated").toBool());
            EXPECT_TRUE(sceneRect(table).contains(ViewPicture::drawnText(text)));
        }
        QList<QQuickItem*> pencils;
        pencils += ViewPicture::itemsNamed(table, QStringLiteral("editCard"));
        ASSERT_EQ(pencils.size(), 2);
        for (QQuickItem* pencil : pencils)
            EXPECT_TRUE(sceneRect(table).contains(sceneRect(pencil)));
        root.reset();
    }
}

// Long prompts beside short answers: the prompt column takes the room, so a
// prompt of a few words more than the column's least is drawn whole.
TEST_F(DecksViewTest, LongPromptsBesideShortAnswersAreWhole) {
    Deck* deck = addDeck(QStringLiteral("geo"));
    Card* germany = addCard(deck, QStringLiteral("c1"), {QStringLiteral("Berlin")});
    germany->setPrompt(QStringLiteral("What is the capital of the Federal Republic of Germany?"));
    Card* france = addCard(deck, QStringLiteral("c2"), {QStringLiteral("Paris")});
    france->setPrompt(QStringLiteral("Which river flows through Paris?"));
    context().save();
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(width);
        ASSERT_NO_FATAL_FAILURE(show(width, height));
        screenshot(QStringLiteral("decks-long-prompts-%1").arg(width));
        QQuickItem* table = only(root.get(), "cardRows");
        ASSERT_NE(table, nullptr);
        const QList<QQuickItem*> prompts = ViewPicture::itemsNamed(table, QStringLiteral("cardPrompt"));
        const QList<QQuickItem*> answers = ViewPicture::itemsNamed(table, QStringLiteral("cardAnswers"));
        ASSERT_EQ(prompts.size(), 2);
        ASSERT_EQ(answers.size(), 2);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(prompts[i]->property("text").toString().toStdString());
            EXPECT_FALSE(answers[i]->property("truncated").toBool());
            // A prompt is cut only while the short answers keep no more than
            // their column's title.
            if (prompts[i]->property("truncated").toBool()) {
                EXPECT_LE(answers[i]->width(), CardColumns::answersTitle + 0.5);
            }
        }
        if (width == 1688) {
            for (QQuickItem* prompt : prompts)
                EXPECT_FALSE(prompt->property("truncated").toBool());
        }
        root.reset();
    }
}

} // namespace
