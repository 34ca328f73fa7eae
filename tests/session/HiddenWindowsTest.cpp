/*
 * Checks the list of windows hidden by the app, from its file to giving the windows back. Entries
 * pair a process with a window id; they are saved as JSON, read back, and then compared with the
 * windows that exist now before anything is restored.
 */
#include "session/HiddenWindows.h"

#include "platform/fake/FakeAppWindows.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using HiddenWindows::Entry;

TEST(HiddenWindows, AListSurvivesTheFileAndAnEmptyOneRemovesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hidden.json"));
    const QList<Entry> entries = {{4012, 0x1c00003}, {4012, 0x1c00007}, {5120, 0x2a00001}};

    ASSERT_TRUE(HiddenWindows::save(path, entries));
    EXPECT_EQ(HiddenWindows::load(path), entries);

    // Saving an empty list deletes the file, and loading a file that is not there gives an empty
    // list.
    ASSERT_TRUE(HiddenWindows::save(path, {}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(HiddenWindows::load(path).isEmpty());
}

// One bad entry spoils the list: the case with pid 1 and pid -1 yields nothing, not the first
// entry alone.
TEST(HiddenWindows, BytesThatAreNotSuchAListAreRefusedWhole) {
    for (const char* bytes :
         {"", "[]", "{\"windows\": {}}", "{\"windows\": [3]}",
          "{\"windows\": [{\"pid\": 1, \"window\": 2}, {\"pid\": -1, \"window\": 2}]}",
          "{\"windows\": [{\"pid\": 1.5, \"window\": 2}]}", "{\"windows\": [{\"pid\": 1}]}",
          "{\"windows\": [{\"pid\": \"1\", \"window\": 2}]}"}) {
        EXPECT_FALSE(HiddenWindows::decode(bytes)) << bytes;
    }
    // A valid empty list is a value, unlike the refusals above.
    EXPECT_EQ(HiddenWindows::decode("{\"windows\": []}"), QList<Entry>());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hidden.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file cut off in the middle, as a broken write leaves it, loads as an empty list.
    file.write("{\"windows\": [{\"pid\"");
    file.close();
    EXPECT_TRUE(HiddenWindows::load(path).isEmpty());
}

TEST(HiddenWindows, OnlyWindowsStillTheirProcessesAndStillMinimisedComeBack) {
    FakeAppWindows windows;
    windows.addWindow(10, 101).minimized = true;   // ours: comes back
    windows.addWindow(10, 102).minimized = false;  // the user brought it back already
    windows.addWindow(20, 201).minimized = true;   // the id now belongs to another process
    windows.addProcess(30, {});                    // its window is gone

    // Window 201 is listed under process 10 but belongs to 20, and process 40 does not exist; both
    // are passed over.
    HiddenWindows::giveBack({{10, 101}, {10, 102}, {10, 201}, {30, 301}, {40, 401}}, windows);

    EXPECT_EQ(windows.minimizeRequests, (QList<QPair<AppWindows::WindowId, bool>>{{101, false}}));
}
