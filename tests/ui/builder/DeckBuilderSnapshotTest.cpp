/*
 * Renders the deck builder page in snapshot mode inside a window and checks what a named scene
 * leaves in the model, the item tree and the store. A test calls render(), which builds the QML
 * tree, shows it, may save a picture and hands back the page; the test then reads the page's model
 * and loop, and looks up view items with item(). Page and tests share the fixture's services, so
 * work queued before render() is already there when the page is created and can be read back
 * afterwards. item() needs a render() that succeeded, because its search starts at the root.
 */
#include "services/ServicesFixture.h"
#include "ui/builder/DeckBuilderPage.h"

#include "model/DeckDraft.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

// The deck builder page rendered as a still scene: it fills itself with
// sample content and leaves work handed to it, and the store, alone.
namespace {

using Step = DeckBuilderModel::Step;

class DeckBuilderSnapshotTest : public ::testing::Test {
protected:
    // The page under a container that sets the snapshot values, as a renderer would.
    DeckBuilderPage* render(const QString& scene) {
        QQmlComponent component(&qml);
        component.setData(R"(
            import QtQuick
            import Tessilor
            Item {
                id: root
                width: 1000; height: 720
                property QtObject services
                property string scene
                ViewEnvironment.isSnapshot: true
                ViewEnvironment.snapshotScene: scene
                DeckBuilderView { objectName: "builder"; anchors.fill: parent; services: root.services }
            })",
                          QUrl());
        // Initial properties are set before the tree completes, so the page never starts without
        // its services or scene. On a repeated call the new tree is built before reset() destroys
        // the old one.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(fixture.services.get())},
             {QStringLiteral("scene"), scene}})));
        // Null when the QML fails to compile or its root is not an item. Fatal ASSERT macros only
        // work in functions returning void, so the failure is recorded here and the null result
        // lets the caller stop.
        if (!root) {
            ADD_FAILURE() << component.errorString().toStdString();
            return nullptr;
        }
        // This sets the visual parent only; `root` still owns the item.
        root->setParentItem(window.contentItem());
        window.resize(1000, 720);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        shoot(scene);
        QQuickItem* view = root->findChild<QQuickItem*>(QStringLiteral("builder"));
        return view ? qobject_cast<DeckBuilderPage*>(view->property("page").value<QObject*>())
                    : nullptr;
    }
    // Writes the window as <folder>/still-<scene>.png when TESSILOR_SCREENSHOTS names a folder.
    void shoot(const QString& scene) {
        const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // Gives the scene graph time to draw before the window is grabbed.
        QTest::qWait(50);
        QDir().mkpath(folder);
        window.grabWindow().save(folder + QStringLiteral("/still-") + scene + QStringLiteral(".png"));
    }
    // Items made by loaders and repeaters are found through the item tree.
    static QQuickItem* named(QQuickItem* from, const QString& name) {
        // Depth first, starting with the item itself, so the first match in tree order wins.
        if (from->objectName() == name)
            return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = named(child, name))
                return found;
        return nullptr;
    }
    QQuickItem* item(const QString& name) { return named(root.get(), name); }

    // Members are destroyed in reverse order: the item tree goes first, then the window, the
    // engine and the services it uses. `services` must follow `fixture`, which it refers to.
    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(DeckBuilderSnapshotTest, TheReviewSceneListsTheSampleCardsWithTheSecondOpen) {
    DeckBuilderPage* page = render(QStringLiteral("builder-review"));
    ASSERT_TRUE(page);
    DeckBuilderModel& model = *page->model();
    EXPECT_EQ(model.step(), Step::review);
    EXPECT_EQ(model.title(), "Greek Vocabulary");
    // Fatal, because the indexes up to 6 below need all seven cards.
    ASSERT_EQ(model.cardCount(), 7);
    EXPECT_EQ(model.unitCount(), 4);
    EXPECT_EQ(model.units().back().label, "Week 4");
    const DeckFile::Card& first = model.cards().front();
    EXPECT_EQ(first.prompt, QString::fromUtf16(u"דָּבָר"));
    EXPECT_EQ(first.answer, "word");
    EXPECT_EQ(first.acceptedAnswers, (QStringList{"thing", "matter"}));
    EXPECT_EQ(model.cards()[3].acceptedAnswers, QStringList{}) << "one answer leaves an empty list";
    EXPECT_EQ(model.cards()[6].unit, 3);
    // Rows count from 0, so this is the second card, whose editor is cardEditor1.
    EXPECT_EQ(model.editingRow(), 1);
    QTest::qWait(50);
    EXPECT_TRUE(item(QStringLiteral("cardEditor1")));
    EXPECT_TRUE(item(QStringLiteral("cardRow6")));

    // A still rendering lists at most twelve cards and does not scroll.
    for (int i = 0; i < 23; ++i)
        page->addCard();
    // 7 sample cards and 23 added make 30, so row 12 is missing because of the limit and not for
    // lack of cards: rows 0 to 11 are the twelve.
    QTest::qWait(50);
    EXPECT_TRUE(item(QStringLiteral("cardRow11")));
    EXPECT_FALSE(item(QStringLiteral("cardRow12")));
    QQuickItem* scroll = item(QStringLiteral("cardScroll"));
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->property("flickable").value<QObject*>()->property("interactive").toBool());
    // Even the cards added above have left no draft in the store.
    EXPECT_TRUE(fixture.services->context().fetch<DeckDraft>().isEmpty());
}

TEST_F(DeckBuilderSnapshotTest, TheTitleSceneAndAnUnknownScene) {
    DeckBuilderPage* page = render(QStringLiteral("builder-title"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->model()->step(), Step::titleType);
    EXPECT_EQ(page->model()->title(), "Greek Vocabulary");
    EXPECT_EQ(page->model()->unitLabel(), "Week");

    // Applied over a scene already showing, an unknown name clears the sample title and returns to
    // the first step.
    page->applySnapshotScene(QStringLiteral("elsewhere"));
    EXPECT_EQ(page->model()->step(), Step::choose);
    EXPECT_EQ(page->model()->title(), "");
}

TEST_F(DeckBuilderSnapshotTest, TheAiSceneShowsOneCheckOfAFaultyFileAndLeavesHandedWorkWaiting) {
    // Queued before the page exists, so a page that took it would show here by its title, "Handed"
    // instead of the sample's.
    services.queueImport(ImportKind::deck, QStringLiteral(R"({"name": "Handed"})"));
    services.setDeckBuilderEditing(QStringLiteral("greek"));
    DeckBuilderPage* page = render(QStringLiteral("builder-ai"));
    ASSERT_TRUE(page);
    DeckBuilderModel& model = *page->model();
    EXPECT_EQ(model.step(), Step::aiLoop);
    EXPECT_EQ(model.title(), "Greek Vocabulary");
    EXPECT_EQ(model.attempts(), 2) << "the sample's one earlier attempt and this check";
    EXPECT_EQ(page->loop()->attempts(), 2);
    EXPECT_EQ(page->loop()->pasted(), model.pasted());
    EXPECT_FALSE(page->loop()->passed());
    // Problems may be absent, so this must hold before the loop dereferences them.
    ASSERT_TRUE(page->loop()->problems());
    QStringList locations;
    for (const ImportProblem& problem : *page->loop()->problems())
        locations.append(problem.location + QStringLiteral(": ") + problem.message);
    // Joined into one text, so a number counts whether it stands in a location or in a message.
    const QString all = locations.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("14"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("31"))) << all.toStdString();
    EXPECT_TRUE(model.cards().isEmpty()) << "a failing check adopts nothing";

    // Handed work waits for an ordinary showing, and nothing was stored.
    ASSERT_TRUE(services.pendingImport());
    EXPECT_EQ(services.pendingImport()->text, QStringLiteral(R"({"name": "Handed"})"));
    EXPECT_EQ(services.deckBuilderEditing(), QStringLiteral("greek"));
    EXPECT_FALSE(services.context().hasChanges());
    EXPECT_TRUE(services.context().fetch<DeckDraft>().isEmpty());
    // Queues again with the page already showing, this time without any text, to cover arrival
    // after creation as well as before.
    services.queueImport(ImportKind::deck, std::nullopt);
    EXPECT_EQ(model.step(), Step::aiLoop);
    EXPECT_EQ(model.title(), "Greek Vocabulary") << "a scene is not replaced by arriving work";
}

} // namespace

// A still picture holds no keyboard focus: no field shows a text cursor and no
// control a focus ring, whatever the scene.
TEST_F(DeckBuilderSnapshotTest, NoSceneTakesTheKeyboard) {
    // The scenes share one window, and each render() replaces the page before it; "elsewhere"
    // covers the unknown scene.
    for (const QString& scene : {QStringLiteral("builder-title"), QStringLiteral("builder-ai"),
                                QStringLiteral("builder-review"), QStringLiteral("elsewhere")}) {
        SCOPED_TRACE(scene.toStdString());
        ASSERT_TRUE(render(scene));
        // Lets focus requests that were put off until after creation take effect before the check.
        QTest::qWait(20);
        QQuickItem* focused = window.activeFocusItem();
        // Focus outside the page, such as on the window's own content item, is allowed. The
        // message is evaluated only on failure, when `focused` cannot be null.
        EXPECT_FALSE(focused && root->isAncestorOf(focused)) << focused->objectName().toStdString();
    }
}
