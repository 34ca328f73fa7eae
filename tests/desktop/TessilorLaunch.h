#pragma once

#include "DesktopFixture.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>

class ModelContext;

// A test that starts Tessilor itself, as the user does, on the test display
// and in a home of its own: data, settings and the runtime folder all lie in
// `home`. `tessilor` is the run the test drives; it, and the tray, are ended
// after the test when they still run.
class TessilorLaunchTest : public DesktopTest {
protected:
    void TearDown() override;

    QString storePath() const;
    QString runtime() const;
    // The store at storePath(), its folder made first.
    std::unique_ptr<ModelContext> openStore() const;
    // What Tessilor runs with: the test display, this home, and `extraEnvironment`.
    QProcessEnvironment environment() const;
    // Starts Tessilor with `arguments`; a second start hands them to the first
    // and leaves.
    void start(QProcess& process, const QStringList& arguments = {});
    // SIGTERM, as a logout sends, and the process leaves within `within`.
    static void terminate(QProcess& process,
                          std::chrono::milliseconds within = std::chrono::seconds(10));
    // The same, and it leaves cleanly: a normal exit with code 0.
    static void stop(QProcess& process, std::chrono::milliseconds within = std::chrono::seconds(10));
    // Waits until a window of `process` is the active window (without a tray
    // the main window opens at launch), then a second and a half for its view
    // to settle: keys sent before go elsewhere.
    void waitForTheActiveWindow(const QProcess& process);
    // A desktop panel with a system tray along the top of the screen, as the
    // user's desktop has (trayer, an XEmbed tray), once it holds the tray.
    void startTray();
    // A click on the item of `process` in the tray opens its dropdown, drawn;
    // none (and a failure) when it never opens.
    xcb_window_t openTheDropdown(const QProcess& process);
    // The dropdown of `process` on screen, if any.
    xcb_window_t shownDropdown(const QProcess& process);
    // Opens the dropdown and clicks its row `fromBottom` above the middle of
    // its bottom edge (the constants below); false when it never opened.
    bool clickDropdownRow(const QProcess& process, int fromBottom);
    // The dropdown's rows: "Pause…", "Open Tessilor", "Quit".
    static constexpr int pauseRowFromBottom = 156;
    static constexpr int openRowFromBottom = 74;
    static constexpr int quitRowFromBottom = 30;
    // Where the session windows' controls stand, in pixels above the middle
    // of the window's bottom edge: the panel's action button (PAUSE in a work
    // block), and in a dialog the reason box, the confirming button and "Keep going".
    static constexpr int pauseFromBottom = 146;
    static constexpr int reasonFromBottom = 236;
    static constexpr int confirmFromBottom = 146;
    static constexpr int keepGoingFromBottom = 92;
    // Writes `bytes` to `path`, its folder made first.
    static void writeFile(const QString& path, const QByteArray& bytes);
    // Looks every 100 ms, without running this process's event loop, while
    // Tessilor runs on its own.
    static bool eventually(const std::function<bool()>& condition,
                           std::chrono::milliseconds within = std::chrono::seconds(10));

    QTemporaryDir home;
    QProcessEnvironment extraEnvironment;
    QProcess tessilor;
    QProcess tray;
};
