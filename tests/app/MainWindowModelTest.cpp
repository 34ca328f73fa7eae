#include "app/MainWindowModel.h"

#include "services/ServicesFixture.h"
#include "app/MainWindowController.h"
#include "app/QmlModule.h"
#include "app/SectionScreens.h"
#include "app/EventsWindow.h"
#include "app/WindowFrame.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "schedule/ScheduleStore.h"
#include "session/SessionEngine.h"
#include "store/StoreContainer.h"
#include "ui/design/ShadowImages.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QMutex>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class MainWindowModelTest : public ::testing::Test, protected ServicesFixture {
protected:
    std::unique_ptr<MainWindowModel> makeModel() {
        return std::make_unique<MainWindowModel>(*services, settings);
    }
    void request(MainSection section) {
        services->setRequestedSection(section);
        services->advanceNavigation();
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Drops and waits until the dropped file has been read.
    bool drop(MainWindowModel& model, const QList<QUrl>& urls) {
        const bool taken = model.dropUrls(urls);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !services->importsPending(); }, 5000));
        return taken;
    }
    QString saved() const { return settings.value(MainWindowModel::sectionKey).toString(); }

    QTemporaryDir dir;
    QSettings settings{dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
};

TEST_F(MainWindowModelTest, OpensOnTheSavedHomeOrElseTheCalendar) {
    const struct {
        const char* stored;
        MainSection opens;
    } cases[] = {
        {nullptr, MainSection::calendar},
        {"stats", MainSection::stats},
        {"deckBuilder", MainSection::decks},
        {"importSettings", MainSection::settings},
        {"Stats", MainSection::calendar},
        {"bogus", MainSection::calendar},
        {"", MainSection::calendar},
    };
    for (const auto& c : cases) {
        settings.clear();
        if (c.stored != nullptr)
            settings.setValue(MainWindowModel::sectionKey, QString::fromUtf8(c.stored));
        EXPECT_EQ(makeModel()->section(), c.opens) << (c.stored ? c.stored : "(nothing)");
    }
}

TEST_F(MainWindowModelTest, SavesTheHomeOfWhateverIsShownAndTheNextWindowOpensThere) {
    auto model = makeModel();
    model->select(int(MainSection::stats));
    EXPECT_EQ(saved(), QStringLiteral("stats"));
    EXPECT_EQ(makeModel()->section(), MainSection::stats);

    const struct {
        MainSection shown;
        const char* savedHome;
    } cases[] = {
        {MainSection::deckBuilder, "decks"},
        {MainSection::importSchedule, "calendar"},
        {MainSection::importReminders, "reminders"},
        {MainSection::importSettings, "settings"},
    };
    for (const auto& c : cases) {
        request(c.shown);
        EXPECT_EQ(model->section(), c.shown);
        EXPECT_EQ(saved(), QString::fromUtf8(c.savedHome));
        EXPECT_EQ(model->property("home").toInt(), int(MainSections::home(c.shown)));
    }
    // The highlighted Decks row leads from the deck builder back to the decks screen.
    request(MainSection::deckBuilder);
    model->select(int(MainSection::decks));
    EXPECT_EQ(model->section(), MainSection::decks);
    model->select(42); // not a section: nothing changes
    EXPECT_EQ(model->section(), MainSection::decks);
}

TEST_F(MainWindowModelTest, ARequestBeforeTheViewExistsIsAppliedOnceItAppearsThenCleared) {
    request(MainSection::importReminders);
    auto model = makeModel();
    EXPECT_EQ(model->section(), MainSection::calendar);
    model->appear();
    EXPECT_EQ(model->section(), MainSection::importReminders);
    EXPECT_EQ(services->requestedSection(), std::nullopt);
}

TEST_F(MainWindowModelTest, ARequestWhileTheViewExistsFollowsTheCounterAndStaysStored) {
    auto model = makeModel();
    model->appear();
    request(MainSection::stats);
    EXPECT_EQ(model->section(), MainSection::stats);
    EXPECT_EQ(services->requestedSection(), std::optional(MainSection::stats));

    // The user moves on; the same request again still switches back.
    model->select(int(MainSection::settings));
    request(MainSection::stats);
    EXPECT_EQ(model->section(), MainSection::stats);

    // Setting the section without advancing the counter asks for nothing.
    services->setRequestedSection(MainSection::decks);
    EXPECT_EQ(model->section(), MainSection::stats);
}

// The deck builder's report is the Decks screen's: the calendar, shown next,
// never takes it for its own. A schedule import's report reaches the calendar.
TEST_F(MainWindowModelTest, AReportLeftForTheDecksScreenGoesWhenTheUserLeavesIt) {
    auto model = makeModel();
    model->appear();
    request(MainSection::decks);
    services->setLastMessage(QStringLiteral("Greek added with 1 card."));
    model->select(int(MainSection::calendar));
    EXPECT_EQ(services->lastMessage(), std::nullopt);

    model->select(int(MainSection::importSchedule));
    services->setLastMessage(QStringLiteral("Schedule: 1 sessions added, 0 updated."));
    request(MainSection::calendar);
    EXPECT_EQ(services->lastMessage(), std::optional(QStringLiteral("Schedule: 1 sessions added, 0 updated.")));
}

TEST_F(MainWindowModelTest, ADroppedFileGoesToTheImportPathOnlyTheFirstLocalFile) {
    auto model = makeModel();
    model->appear();
    const QString schedule = writeFile(QStringLiteral("week.json"), R"({"sessions": []})");
    const QString other = writeFile(QStringLiteral("notes.json"), R"({"hello": 1})");

    EXPECT_FALSE(model->dropUrls({}));
    EXPECT_FALSE(model->dropUrls({QUrl(QStringLiteral("https://example.com/deck.json"))}));
    EXPECT_EQ(services->pendingImport(), std::nullopt);

    // Two files: only the first counts, a web address before it is skipped.
    EXPECT_TRUE(drop(*model, {QUrl(QStringLiteral("https://example.com/x.json")),
                              QUrl::fromLocalFile(schedule), QUrl::fromLocalFile(other)}));
    ASSERT_TRUE(services->pendingImport().has_value());
    EXPECT_EQ(services->pendingImport()->kind, ImportKind::schedule);
    EXPECT_EQ(model->section(), MainSection::importSchedule);
    EXPECT_EQ(model->property("lastError").toString(), QString());
}

TEST_F(MainWindowModelTest, ADroppedFileThatIsNoTessilorFileLeavesTheSectionAndShowsWhy) {
    auto model = makeModel();
    model->appear();
    model->select(int(MainSection::reminders));
    const struct {
        QString name;
        QByteArray bytes;
        QString error;
    } cases[] = {
        {QStringLiteral("latin1.json"), QByteArray("{\"cards\": \"\xe9\"}"),
         QStringLiteral("Could not read latin1.json: it is not UTF-8 text.")},
        {QStringLiteral("notes.json"), R"({"hello": 1})",
         QStringLiteral("notes.json is not a Tessilor deck, schedule, reminders or settings file.")},
        {QStringLiteral("folder.json"), {},
         QStringLiteral("Could not read folder.json: it is a folder.")},
    };
    QDir().mkpath(dir.filePath(QStringLiteral("folder.json")));
    for (const auto& c : cases) {
        const QString path = c.bytes.isEmpty() ? dir.filePath(c.name) : writeFile(c.name, c.bytes);
        EXPECT_TRUE(drop(*model, {QUrl::fromLocalFile(path)}));
        EXPECT_EQ(model->section(), MainSection::reminders);
        EXPECT_EQ(model->property("lastError").toString(), c.error);
    }
    model->dismissError();
    EXPECT_EQ(services->lastError(), std::nullopt);
}

TEST_F(MainWindowModelTest, TheWellShowsTheRungTheSettingsMinutesAndTheNextLock) {
    auto model = makeModel();
    EXPECT_EQ(model->property("tierColor").toString(), QStringLiteral("#111111"));
    EXPECT_EQ(model->property("tierMinutes").toInt(), 10);
    EXPECT_EQ(model->property("nextLockText").toString(), QStringLiteral("· not scheduled"));

    // A list shorter than the ladder: the missing rungs keep their default minutes.
    TessilorStore::settings(services->context())->setTierMinutes({12, 20, 30});
    AppState* state = TessilorStore::appState(services->context());
    state->setTierIndex(2);
    state->setNextInterruptAt(at(15, 45));
    services->context().save();
    services->reloadState();
    EXPECT_EQ(model->property("tierColor").toString(), QStringLiteral("#dc2626"));
    EXPECT_EQ(model->property("tierMinutes").toInt(), 30);
    EXPECT_EQ(model->property("nextLockText").toString(), QStringLiteral("· next 3:45 PM"));

    state->setTierIndex(5);
    services->context().save();
    services->reloadState();
    EXPECT_EQ(model->property("tierMinutes").toInt(), 50);
}

TEST_F(MainWindowModelTest, TheNextLockSaysWhatHoldsItAndNeverShowsAPassedTime) {
    auto model = makeModel();
    const auto text = [&] { return model->property("nextLockText").toString(); };
    TessilorStore::appState(services->context())->setNextInterruptAt(at(9, 2));
    services->context().save();
    services->reloadState();
    EXPECT_EQ(text(), QStringLiteral("· next 9:02 AM"));

    // Its time passes with nothing else happening: nothing to ask, so nothing scheduled.
    platform.clock.advance(std::chrono::seconds(121));
    EXPECT_EQ(text(), QStringLiteral("· not scheduled"));

    // A session that is due holds questions back from its nag on, whatever the time says.
    TessilorStore::appState(services->context())->setNextInterruptAt(at(9, 30));
    services->context().save();
    services->reloadState();
    ScheduleDraft draft = ScheduleStore::load(services->context(), calendar);
    draft.templates.insert(QStringLiteral("t"),
                           DraftTemplate{QStringLiteral("t"), QStringLiteral("Study"),
                                         {SessionBlock{0, QStringLiteral("Work"), {}, BlockKind::work,
                                                       25, std::nullopt, {}, {}}}});
    draft.sessions.insert(QStringLiteral("s"), DraftSession{QStringLiteral("s"), QStringLiteral("t"),
                                                            at(9, 3), std::nullopt});
    ScheduleStore::save(draft, services->context());
    services->sessions().refresh();
    EXPECT_EQ(text(), QStringLiteral("· next 9:30 AM"));
    platform.clock.advance(std::chrono::seconds(60));
    services->sessions().refresh();
    ASSERT_TRUE(services->sessions().hasOpenRun());
    EXPECT_EQ(text(), QStringLiteral("· after the session"));
}

TEST(WindowFrame, FitsASavedFrameToTheScreen) {
    const QRect screen(0, 30, 1920, 1050); // a panel above
    const QSize minimum(1240, 760);
    const struct {
        const char* what;
        QRect saved;
        QRect available;
        QRect fitted;
    } cases[] = {
        {"fits already", {100, 100, 1300, 820}, screen, {100, 100, 1300, 820}},
        {"larger than the screen", {50, 0, 2500, 1400}, screen, {0, 30, 1920, 1050}},
        {"never below the minimum", {10, 100, 900, 500}, screen, {10, 100, 1240, 760}},
        {"above the area moves down", {200, -300, 1300, 820}, screen, {200, 30, 1300, 820}},
        {"below the area moves up", {200, 900, 1300, 820}, screen, {200, 260, 1300, 820}},
        {"short screen: the minimum yields and the title bar stays on it",
         {0, 0, 1300, 820}, {0, 0, 1366, 700}, {0, 0, 1300, 700}},
        {"narrow screen: the minimum yields and the frame comes in",
         {40, 0, 1300, 820}, {0, 0, 1024, 700}, {0, 0, 1024, 700}},
        // Saved on a 1366x768 screen, opened on 1280x800, both with a 26-px panel on top
        // (the minimum, 760 high here, still fits).
        {"past the right edge moves left", {42, 26, 1280, 717}, {0, 26, 1280, 774}, {0, 26, 1280, 760}},
        {"left of the area moves right", {-90, 100, 1300, 820}, screen, {0, 100, 1300, 820}},
        {"on a second screen", {2900, 100, 1300, 820}, {1920, 0, 1280, 1024}, {1920, 100, 1280, 820}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFrame::fitToScreen(c.saved, c.available, minimum), c.fitted) << c.what;
}

class MainWindowControllerShowTest : public MainWindowModelTest {
protected:
    QQmlEngine engine;
};

// The event viewer opens centred on the screen it is given; closed and asked
// for again, it opens where the user left it.
TEST_F(MainWindowControllerShowTest, TheEventViewerOpensCentredThenWhereItWasLeft) {
    EventsWindow events(*services, engine);
    events.show(QGuiApplication::primaryScreen());
    TessilorWindow* window = events.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    EXPECT_EQ(window->size(), EventsWindow::defaultSize);
    EXPECT_LE((window->frameGeometry().center() - available.center()).manhattanLength(), 2);

    window->setFramePosition(QPoint(30, 40));
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.window() == nullptr; }));
    events.show(QGuiApplication::primaryScreen());
    ASSERT_NE(events.window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(events.window()));
    EXPECT_EQ(events.window()->framePosition(), QPoint(30, 40));
    events.window()->close();
}

TEST_F(MainWindowControllerShowTest, BuildsOneWindowAndKeepsItsSectionAndFrame) {
    MainWindowController controller(*services, engine, settings);
    EXPECT_EQ(controller.window(), nullptr);

    // The first-launch window's way in: the deck builder, no deck being edited.
    services->setDeckBuilderEditing(QStringLiteral("old"));
    controller.open(MainSection::deckBuilder);
    TessilorWindow* window = controller.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(controller.model()->section(), MainSection::deckBuilder);
    EXPECT_EQ(services->deckBuilderEditing(), std::nullopt);
    EXPECT_EQ(services->requestedSection(), std::nullopt);
    EXPECT_EQ(window->title(), QStringLiteral("Tessilor"));
    // The minimum, unless the screen is smaller (the test screen may be).
    EXPECT_EQ(window->minimumSize(),
              MainWindowController::minimumSize.boundedTo(
                  window->screen()->availableGeometry().size().shrunkBy(window->frameMargins())));

    window->setGeometry(QRect(40, 50, 1300, 780));
    window->close();
    controller.show();
    EXPECT_EQ(controller.window(), window);
    EXPECT_EQ(controller.model()->section(), MainSection::deckBuilder);
    // The frame's corner (the content's less the frame's margins) and the content's size.
    const QMargins margins = window->frameMargins();
    EXPECT_EQ(settings.value(MainWindowController::frameKey).toRect(),
              QRect(40 - margins.left(), 50 - margins.top(), 1300, 780));

    // Left hidden past the moment its memory is given back, the window's view
    // keeps its screen, and with it whatever was typed there; shown again, the
    // same screen is on show, the keyboard where it was.
    const auto screen = [&] {
        const auto* loader =
            controller.window()->contentItem()->findChild<QObject*>(QStringLiteral("screenLoader"));
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    };
    const QPointer<QObject> shownScreen = screen();
    ASSERT_NE(shownScreen, nullptr);
    // The item that has the keyboard, when it is one of the view's (not the
    // window's own content item, which goes with the window).
    QPointer<QQuickItem> typing = window->activeFocusItem();
    if (typing == window->contentItem())
        typing = nullptr;
    const QPointer<TessilorWindow> hidden = window;
    window->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return hidden.isNull(); },
                                MainWindowController::releaseDelay + 2000));
    EXPECT_EQ(screen(), shownScreen.data());
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    EXPECT_EQ(screen(), shownScreen.data());
    EXPECT_EQ(controller.model()->section(), MainSection::deckBuilder);
    if (typing != nullptr) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.window()->activeFocusItem() == typing; }));
    }
}

// Put away, the window lets go of a screen that holds no input and makes it
// again, on the same weeks, when it shows; the calendar, its session editor
// open, keeps the screen, the editor and what was typed in it.
TEST_F(MainWindowControllerShowTest, APutAwayWindowLetsGoOfAScreenThatHoldsNoInput) {
    MainWindowController controller(*services, engine, settings);
    const auto screen = [&]() -> QObject* {
        const auto* loader =
            controller.window()->contentItem()->findChild<QObject*>(QStringLiteral("screenLoader"));
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    };
    const auto putAwayAndShow = [&] {
        const QPointer<TessilorWindow> hidden = controller.window();
        hidden->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return hidden.isNull(); },
                                    MainWindowController::releaseDelay + 2000));
        controller.show();
        // Made before the window shows: it never opens on the bare page.
        ASSERT_NE(screen(), nullptr) << "the window showed before its screen";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    };

    controller.open(MainSection::stats);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    QPointer<QObject> shown = screen();
    ASSERT_NE(shown, nullptr);
    shown->property("model").value<QObject*>()->setProperty("weekOffset", 2); // two weeks back
    putAwayAndShow();
    EXPECT_TRUE(shown.isNull());
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->property("model").value<QObject*>()->property("weekOffset").toInt(), 2);
    EXPECT_EQ(controller.model()->section(), MainSection::stats);

    // A new session's editor, its name typed.
    controller.open(MainSection::calendar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->property("calendar").isValid(); }));
    auto* calendarModel = screen()->property("calendar").value<QObject*>();
    ASSERT_NE(calendarModel, nullptr);
    QMetaObject::invokeMethod(calendarModel, "openNewSession");
    QObject* editor = calendarModel->property("editor").value<QObject*>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->setProperty("name", QStringLiteral("Organic chemistry")));
    shown = screen();
    putAwayAndShow();
    EXPECT_EQ(screen(), shown.data());
    EXPECT_EQ(calendarModel->property("editor").value<QObject*>(), editor);
    EXPECT_EQ(editor->property("name").toString(), "Organic chemistry");
}

// The QML files an engine reads while it is watched: a file it still holds
// is not read again.
class ReadFiles : public QQmlAbstractUrlInterceptor {
public:
    explicit ReadFiles(QQmlEngine& engine) : engine_(engine) { engine_.addUrlInterceptor(this); }
    ~ReadFiles() override { engine_.removeUrlInterceptor(this); }
    ReadFiles(const ReadFiles&) = delete;
    ReadFiles& operator=(const ReadFiles&) = delete;

    QUrl intercept(const QUrl& url, DataType type) override {
        if (type == QmlFile) {
            const QMutexLocker lock(&mutex_);
            files_.insert(url.path().section(QStringLiteral("/Tessilor/"), 1));
        }
        return url;
    }
    QSet<QString> files() const {
        const QMutexLocker lock(&mutex_);
        return files_;
    }

private:
    QQmlEngine& engine_;
    mutable QMutex mutex_;
    QSet<QString> files_;
};

// What loading these views reads.
QSet<QString> filesRead(QQmlEngine& engine, const QList<QUrl>& views) {
    const ReadFiles read(engine);
    for (const QUrl& view : views) {
        const QQmlComponent component(&engine, view, QQmlComponent::PreferSynchronous);
        EXPECT_TRUE(component.isReady()) << qPrintable(component.errorString());
    }
    return read.files();
}

QUrl mainWindowView() {
    return QmlModule::fileUrl(QStringLiteral("ui/shell/MainWindowView.qml"));
}

TEST_F(MainWindowControllerShowTest, AHiddenWindowKeepsNoScreenButItsOwnInTheEngine) {
    constexpr int sections = int(MainSection::importSettings) + 1;
    QList<QUrl> views{mainWindowView()};
    for (int section = 0; section < sections; ++section)
        views.append(SectionScreens::url(MainSection(section)));
    QQmlEngine fresh;
    const QSet<QString> all = filesRead(fresh, views);
    ASSERT_TRUE(all.contains(QStringLiteral("ui/reminders/RemindersScreen.qml")));

    // Whichever screen was last on show, after another: a new engine reads
    // every file that the hidden window's engine must read again; it holds
    // only what the window and that last screen use (singletons aside, which
    // live as long as the engine).
    for (int last = 0; last < sections; ++last) {
        QQmlEngine used;
        MainWindowController controller(*services, used, settings);
        controller.open(MainSection((last + 1) % sections));
        TessilorWindow* window = controller.window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(50);
        controller.model()->select(last);
        QTest::qWait(50);
        window->close();
        QTest::qWait(MainWindowController::releaseDelay + 300);

        QQmlEngine other;
        const QSet<QString> itsOwn =
            filesRead(other, {mainWindowView(), SectionScreens::url(MainSection(last))});
        QSet<QString> kept = all - filesRead(used, views) - itsOwn;
        kept.remove(QStringLiteral("ui/design/NeuPalette.qml"));
        QStringList names = kept.values();
        names.sort();
        EXPECT_EQ(names.join(QStringLiteral(", ")).toStdString(), "")
            << MainSections::title(MainSection(last)).toStdString();
    }
}

// Hidden, the window lets go of the shadow tiles its screen drew; shown
// again, it shows what it showed.
TEST_F(MainWindowControllerShowTest, AHiddenWindowLeavesNoShadowImagesBehindAndShowsAgainAsItWas) {
    ShadowImages::releaseTiles();
    MainWindowController controller(*services, engine, settings);
    controller.open(MainSection::settings);
    TessilorWindow* window = controller.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(500); // the controls' colour transitions end
    QImage drawn;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        drawn = window->grabWindow();
        return !drawn.isNull();
    }));
    window->close();
    QTest::qWait(MainWindowController::releaseDelay + 300);
    EXPECT_EQ(ShadowImages::releaseTiles(), 0);

    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    EXPECT_EQ(controller.window()->grabWindow(), drawn);
}

TEST_F(MainWindowControllerShowTest, ANewRunRestoresTheSavedFrameFittedToTheScreen) {
    const QRect saved(60, 70, 1250, 770);
    settings.setValue(MainWindowController::frameKey, saved);
    MainWindowController controller(*services, engine, settings);
    controller.show();
    const QRect available = controller.window()->screen()->availableGeometry();
    EXPECT_EQ(QRect(controller.window()->framePosition(), controller.window()->size()),
              WindowFrame::fitToScreen(saved, available, MainWindowController::minimumSize))
        << available.width() << "x" << available.height();
}

} // namespace
