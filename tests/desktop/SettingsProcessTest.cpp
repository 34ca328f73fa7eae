// The settings screen of the application itself, driven by the keyboard on
// the test desktop: a rung's minutes and an always-allowed application chosen
// from the installed ones reach the store.
#include "TessilorLaunch.h"
#include "SetUpStore.h"

#include "db/ModelContext.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "store/StoreContainer.h"

#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

constexpr xcb_keysym_t tabKey = 0xff09;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t shiftKey = 0xffe1;
constexpr xcb_keysym_t spaceKey = 0x20;
constexpr xcb_keysym_t downKey = 0xff54;
constexpr xcb_keysym_t controlKey = 0xffe3;

class SettingsProcess : public TessilorLaunchTest {
protected:
    void SetUp() override {
        TessilorLaunchTest::SetUp();
        prepareStore();
        writeFile(home.filePath(QStringLiteral("config/Tessilor/Tessilor.conf")),
                  "[General]\ntessilor.lastSection=settings\n");
        writeFile(home.filePath(QStringLiteral("data/applications/org.example.Notebook.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Quillnote Notebook\nExec=true\n");
    }
    // Set up, no question due, no tray (so the main window opens at launch)
    // and no applications listed yet.
    void prepareStore() {
        const std::unique_ptr<ModelContext> context = openStore();
        markSetUp(*context, QDateTime::currentDateTimeUtc());
        AppSettings* settings = TessilorStore::settings(*context);
        settings->setMenuBarIcon(false);
        settings->setCallPassThroughApps({});
        settings->setAlwaysAllowedApps({});
        context->save();
    }
    void launch() { start(tessilor); }
    // How many pixels of the window are drawn in the error red, #BA4949.
    int redPixels(xcb_window_t window) {
        const QByteArray picture = desktop->pixels(window);
        int count = 0;
        for (qsizetype i = 0; i + 3 < picture.size(); i += 4) {
            const auto near = [](char value, int wanted) { return std::abs(int(uchar(value)) - wanted) <= 10; };
            if (near(picture[i], 0x49) && near(picture[i + 1], 0x49) && near(picture[i + 2], 0xBA))
                ++count;
        }
        return count;
    }
    // Whether a window of Tessilor is shown and has the input focus.
    bool mainWindowFocused() { return desktop->focusIsWith(tessilor.processId()); }
    void press(xcb_keysym_t key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            desktop->tap(key);
            QThread::msleep(60);
        }
    }
    void selectAll() {
        desktop->key(XCB_KEY_PRESS, controlKey);
        press('a');
        desktop->key(XCB_KEY_RELEASE, controlKey);
    }
    // The stored settings, read by a context of the test's own.
    template <typename T> bool storedEventually(const std::function<T(AppSettings&)>& read, const T& wanted) {
        return waitUntil(
            [&] {
                const std::unique_ptr<ModelContext> context = openStore();
                return read(*TessilorStore::settings(*context)) == wanted;
            },
            30s);
    }

    // Waits until the main window is drawn and has the keyboard; returns it.
    xcb_window_t mainWindowReady() {
        xcb_window_t window = XCB_WINDOW_NONE;
        const bool shown = waitUntil(
            [&] {
                window = desktop->windowOf(tessilor.processId(), "Tessilor").value_or(xcb_window_t(XCB_WINDOW_NONE));
                return window != XCB_WINDOW_NONE && mainWindowFocused();
            },
            30s);
        EXPECT_TRUE(shown) << "the main window never took the focus";
        EXPECT_TRUE(shown && desktop->waitUntilDrawn(window)) << "the main window was never drawn";
        return window;
    }
    // Backwards from the start of the settings: "Export settings.json", then
    // "Recent events", the last links of the page.
    void focusRecentEvents() {
        desktop->key(XCB_KEY_PRESS, shiftKey);
        press(tabKey, 2);
        desktop->key(XCB_KEY_RELEASE, shiftKey);
        desktop->sync();
    }
    // Presses `key` and waits until `window` shows what it changed.
    void pressAndWait(xcb_window_t window, xcb_keysym_t key) {
        const QByteArray before = desktop->pixels(window);
        press(key);
        EXPECT_TRUE(desktop->waitUntilDrawn(window, before)) << "key " << key << " changed nothing";
    }
};

TEST_F(SettingsProcess, TheKeyboardSetsARungAndAddsAnAlwaysAllowedApp) {
    launch();
    mainWindowReady();
    saveScreenshot(QStringLiteral("opened"));

    // Past the five sidebar rows to the first rung's minutes.
    press(tabKey, 6);
    selectAll();
    desktop->type("12");
    press(tabKey); // leaving the field stores it
    saveScreenshot(QStringLiteral("rung"));
    EXPECT_TRUE(storedEventually<qint64>([](AppSettings& s) { return s.tierMinutes().value(0); }, 12))
        << "the first rung was not stored";

    // Past the other six rungs, penalty mode, the typing well, the video
    // switch's three segments, the calls switch, off-time and the calls' "+ add".
    press(tabKey, 6 + 1 + 1 + 3 + 1 + 1 + 1);
    press(returnKey); // "+ add" of the always-allowed list
    QThread::msleep(300);
    desktop->type("quillnote");
    saveScreenshot(QStringLiteral("chooser"));
    press(returnKey);
    saveScreenshot(QStringLiteral("added"));
    EXPECT_TRUE(storedEventually<QStringList>([](AppSettings& s) { return s.alwaysAllowedApps(); },
                                              QStringList{QStringLiteral("org.example.Notebook")}))
        << "the chosen application was not stored";

    stop(tessilor);
}

TEST_F(SettingsProcess, TheDebugCardOpensTheEventViewerAndTheKeyboardFiltersItToOneKind) {
    // The debug card shows for a user who turned the "tessilor.debug" default on.
    writeFile(home.filePath(QStringLiteral("config/Tessilor/Tessilor.conf")),
              "[General]\ntessilor.lastSection=settings\ntessilor.debug=true\n");
    launch();
    const xcb_window_t window = mainWindowReady();
    ASSERT_NE(window, XCB_WINDOW_NONE);
    saveScreenshot(QStringLiteral("debug-opened"));

    focusRecentEvents();
    saveScreenshot(QStringLiteral("debug-link"));
    press(returnKey);
    std::optional<xcb_window_t> events;
    ASSERT_TRUE(waitUntil([&] { return (events = desktop->windowOf(tessilor.processId(), "Recent events")).has_value(); },
                          30s))
        << "\"Recent events\" opened no event viewer";
    ASSERT_TRUE(waitUntil([&] { return mainWindowFocused(); }, 30s)) << "the event viewer did not take the keyboard";
    ASSERT_TRUE(desktop->waitUntilDrawn(*events)) << "the event viewer was never drawn";
    saveScreenshot(QStringLiteral("debug-events"));
    const QByteArray everyKind = desktop->pixels(*events);

    // The kind list, then its fifth entry after "every kind".
    press(tabKey);
    pressAndWait(*events, spaceKey);
    saveScreenshot(QStringLiteral("debug-kinds"));
    press(downKey, 4);
    press(spaceKey);
    EXPECT_TRUE(desktop->waitUntilDrawn(*events, everyKind)) << "the table did not change with the filter";
    saveScreenshot(QStringLiteral("debug-filtered"));

    stop(tessilor, 30s);
}

// On a screen whose free area is at most 800 high (a panel keeps the rest),
// as on a small laptop, the event viewer opens centred in it, title bar
// included, not where the window manager would put a window that says nothing.
TEST_F(SettingsProcess, TheEventViewerOpensCentredInTheFreeArea) {
    const QRect freeArea = desktop->leaveFreeAreaAtMost(800);
    ASSERT_TRUE(waitUntil([&] { return desktop->workArea() == freeArea; })) << "the panel left no free area";
    writeFile(home.filePath(QStringLiteral("config/Tessilor/Tessilor.conf")),
              "[General]\ntessilor.lastSection=settings\ntessilor.debug=true\n");
    launch();
    ASSERT_NE(mainWindowReady(), XCB_WINDOW_NONE);

    focusRecentEvents();
    press(returnKey);
    std::optional<xcb_window_t> events;
    ASSERT_TRUE(waitUntil([&] { return (events = desktop->windowOf(tessilor.processId(), "Recent events")).has_value(); },
                          30s))
        << "\"Recent events\" opened no event viewer";
    EXPECT_TRUE(waitUntil([&] { return desktop->frameIsCentredIn(*events, freeArea); }, 10s))
        << "the event viewer's frame lies at " << desktop->frameOf(*events).x() << ","
        << desktop->frameOf(*events).y() << " " << desktop->frameOf(*events).width() << "x"
        << desktop->frameOf(*events).height();
    saveScreenshot(QStringLiteral("events-centred"));

    stop(tessilor, 30s);
}

// A main window of 1280 x 800 on the settings, scrolled to its top: a file
// that is not JSON, handed over by a second start, shows why all the same.
TEST_F(SettingsProcess, AHandedFilesErrorShowsOverTheSettings) {
    writeFile(home.filePath(QStringLiteral("config/Tessilor/Tessilor.conf")),
              "[General]\ntessilor.lastSection=settings\n"
              "[TessilorMain]\ngeometry=@Rect(0 0 1280 800)\n");
    launch();
    const xcb_window_t window = mainWindowReady();
    ASSERT_NE(window, XCB_WINDOW_NONE);
    // Saved at 1280x800; a smaller screen fits it smaller still.
    ASSERT_LE(desktop->rootGeometry(window).height(), 800);
    const int redBefore = redPixels(window);

    const QString file = home.filePath(QStringLiteral("notes.json"));
    writeFile(file, "this is not { json");
    QProcess second;
    start(second, {file});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_TRUE(waitUntil([&] { return redPixels(window) > redBefore + 100; }, 15s))
        << "no error showed on the settings screen";
    saveScreenshot(QStringLiteral("handed-error"));

    stop(tessilor, 30s);
}

} // namespace
