/*
 * Drives the settings page, loaded from its QML, with key presses and property reads. SetUp puts
 * the page in a ModalStage and the stage in a shown window, and the tests then reach items by
 * object name through the item tree. Services and store come from ServicesFixture, so a test can
 * act on the page and then read the settings record. The page may answer in a later turn of the
 * event loop, hence the waits before keys are sent or a closed chooser is checked.
 */
#include "services/ServicesFixture.h"
#include "ui/ViewPicture.h"

#include "app/QmlModule.h"
#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The settings screen on screen over a real store, inside a modal stage as
// the main window holds it.
class SettingsScreenTest : public ::testing::Test, protected ServicesFixture {
protected:
    void SetUp() override {
        // Of these two names just Notebook contains "note", so the four letters typed in the
        // chooser test single it out.
        platform.applications.installed = {
            {QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator"), {}},
            {QStringLiteral("org.example.Notebook"), QStringLiteral("Notebook"), {}}};
        QQmlComponent host(&qml);
        host.setData("import QtQuick\nimport Tessilor\nModalStage { width: 1100; height: 900 }", QUrl());
        stage.reset(qobject_cast<QQuickItem*>(host.create()));
        // A fatal failure in SetUp keeps the test body from running, so the tests use stage and
        // screen without a null check.
        ASSERT_NE(stage, nullptr) << host.errorString().toStdString();
        QQmlComponent component(&qml, QmlModule::fileUrl(QStringLiteral("ui/settings/SettingsScreen.qml")));
        owned.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("services"), QVariant::fromValue<QObject*>(services.get())}})));
        screen = owned.get();
        ASSERT_NE(screen, nullptr) << component.errorString().toStdString();
        screen->setParentItem(stage.get());
        screen->setSize(stage->size());
        window.resize(1100, 900);
        stage->setParentItem(window.contentItem());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Items made by repeaters and loaders are found through the item tree.
    static void collect(QQuickItem* in, QList<QQuickItem*>& all) {
        all.append(in);
        for (QQuickItem* child : in->childItems())
            collect(child, all);
    }
    static QQuickItem* find(QQuickItem* in, const QString& name) {
        // Depth first, a parent before its children, so the first match wins when a name occurs
        // twice. Hidden items are found too.
        QList<QQuickItem*> all;
        collect(in, all);
        for (QQuickItem* item : std::as_const(all)) {
            if (item->objectName() == name)
                return item;
        }
        return nullptr;
    }
    QQuickItem* item(QQuickItem* in, const char* name) {
        QQuickItem* found = find(in, QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Searches from the stage, not the page, so a chooser laid over the page is found too. Null is
    // how the tests see that the chooser is closed.
    QQuickItem* search() { return find(stage.get(), QStringLiteral("appSearch")); }

    // Members are destroyed from the last one up: the page and the stage go before the window and
    // the engine they were made with.
    QQmlEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> stage;
    std::unique_ptr<QQuickItem> owned;
    QQuickItem* screen = nullptr;
};

TEST_F(SettingsScreenTest, ShowsSevenCardsWithTheStoredValues) {
    int cards = 0;
    QList<QQuickItem*> all;
    collect(screen, all);
    for (QQuickItem* card : std::as_const(all)) {
        // A hidden card still sits in the tree, so the name alone would count too many.
        if (card->objectName().startsWith(QStringLiteral("card_")) && card->isVisible())
            ++cards;
    }
    EXPECT_EQ(cards, 7);
    EXPECT_EQ(item(screen, "rungField0")->property("text").toString(), QStringLiteral("10"));
}

TEST_F(SettingsScreenTest, TheChooserAddsTheApplicationPickedByKeyboard) {
    QQuickItem* chips = item(screen, "allowedChips");
    QMetaObject::invokeMethod(chips, "openChooser");
    ASSERT_TRUE(QTest::qWaitFor([&] { return search() && search()->hasActiveFocus(); }))
        << "the chooser's search field never took the focus";
    // The keys go to the window, which hands them to the item with the focus; sent before the wait
    // above they could miss the search field.
    for (const char c : {'n', 'o', 't', 'e'})
        QTest::keyClick(&window, c);
    QTest::keyClick(&window, Qt::Key_Return);

    const QStringList allowed = TessilorStore::settings(*store.open())->alwaysAllowedApps();
    ASSERT_FALSE(allowed.isEmpty());
    EXPECT_EQ(allowed.last(), QStringLiteral("org.example.Notebook"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return search() == nullptr; }));
}

TEST_F(SettingsScreenTest, EscClosesTheChooserAndAddsNothing) {
    const QStringList before = TessilorStore::settings(services->context())->alwaysAllowedApps();
    QMetaObject::invokeMethod(item(screen, "allowedChips"), "openChooser");
    ASSERT_TRUE(QTest::qWaitFor([&] { return search() && search()->hasActiveFocus(); }));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return search() == nullptr; }));
    EXPECT_EQ(TessilorStore::settings(*store.open())->alwaysAllowedApps(), before);
}

TEST_F(SettingsScreenTest, TheDebugCardsRecentEventsOpensTheEventViewer) {
    int shown = 0;
    services->setShowEvents([&] { ++shown; });
    QQuickItem* card = item(screen, "card_Debug");
    card->setVisible(true); // as with "tessilor.debug" on
    QQuickItem* link = nullptr;
    QList<QQuickItem*> all;
    collect(item(card, "debugLinks"), all);
    for (QQuickItem* each : std::as_const(all)) {
        // An item inside the button can carry the same text, so the class is checked as well.
        if (each->property("text").toString() == QStringLiteral("Recent events") && each->inherits("QQuickAbstractButton"))
            link = each;
    }
    ASSERT_NE(link, nullptr);
    link->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_EQ(shown, 1);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(services->lastError().has_value()); // nothing else ran (no export)
}

// As the page is in a window of 1280x800: however far the cards are scrolled,
// the header above them (the title, "Changes save as you go") looks the same.
TEST_F(SettingsScreenTest, ScrolledCardsNeverShowOverThePageTitle) {
    window.resize(1048, 700);
    stage->setSize(QSizeF(1048, 700));
    screen->setSize(stage->size());
    QObject* flickable = item(screen, "settingsScroll")->property("flickable").value<QObject*>();
    ASSERT_NE(flickable, nullptr);
    QQuickItem* scroll = item(screen, "settingsScroll");
    QTest::qWait(50);
    // The greatest contentY: what the content has beyond the height shown. Being above 120, it
    // keeps the three scroll positions below in range and distinct.
    const qreal end = flickable->property("contentHeight").toReal() - scroll->height();
    ASSERT_GT(end, 120) << "the cards scroll at this size";
    QQuickItem* title = item(screen, "settingsHeader");
    // From the window's top to the header's lower edge in scene coordinates, rounded up so that a
    // partly covered row of pixels counts: an edge at 87.5 gives 88 rows.
    const QRect header(0, 0, 1048, int(std::ceil(title->mapToScene(QPointF(0, title->height())).y())));
    const QImage unscrolled = window.grabWindow().copy(header);

    for (const qreal y : {qreal(24), qreal(120), end}) {
        SCOPED_TRACE(y);
        flickable->setProperty("contentY", y);
        QTest::qWait(50);
        EXPECT_EQ(window.grabWindow().copy(header), unscrolled);
    }
    // The page scrolled to its end, to look at.
    ViewPicture::save(window, QStringLiteral("settings-scrolled"));
}

} // namespace
