/*
 * Drives the login item against a throwaway directory tree, with one user config folder and one
 * system-wide folder. Tests either switch the item or write a desktop entry by hand, then compare
 * the reported status with the files on disk. The last two put obstacles in the way of writing and
 * check the error that is thrown.
 */
#include "platform/xdg/AutostartLoginItem.h"

#include "platform/XdgTestTree.h"
#include "platform/xdg/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

using Status = LoginItem::Status;

// A missing file reads as empty, just as an empty one does, so tests of absence ask QFile::exists
// instead.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AutostartLoginItemTest : public ::testing::Test {
protected:
    // Order matters: the executable's path, the item and both entry paths are all initialised from
    // the tree.
    XdgTestTree tree;
    // A space in the path, as in a folder the user picked.
    QString executable = tree.executable("My Apps/tessilor");
    AutostartLoginItem item{tree.path("config"), {tree.path("etc/xdg")}, executable};
    QString userEntry = tree.path("config/autostart/tessilor.desktop");
    QString systemEntry = tree.path("etc/xdg/autostart/tessilor.desktop");
};

} // namespace

TEST_F(AutostartLoginItemTest, SwitchingOnWritesAnEntryThatStartsThisExecutable) {
    EXPECT_EQ(item.status(), Status::notRegistered);
    item.setEnabled(true);

    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_TRUE(item.isOn());
    EXPECT_FALSE(item.needsApproval());
    const QByteArray written = contents(userEntry);
    const auto entry = DesktopEntry::parse(written, "C");
    ASSERT_TRUE(entry);
    // The path contains a space, so Exec has to be quoted; unquoted, it would split into two
    // arguments instead of the single one expected.
    EXPECT_EQ(entry->execArguments(), QStringList{executable});
    EXPECT_TRUE(written.contains("\nX-GNOME-Autostart-enabled=true\n"));
    EXPECT_TRUE(written.contains("\nExec=\"" + executable.toUtf8() + "\"\n"));
}

TEST_F(AutostartLoginItemTest, AskingTwiceIsHarmless) {
    item.setEnabled(true);
    const QByteArray first = contents(userEntry);
    item.setEnabled(true);
    EXPECT_EQ(contents(userEntry), first);

    item.setEnabled(false);
    EXPECT_FALSE(QFile::exists(userEntry));
    // The entry is already gone, and switching off again must not throw.
    item.setEnabled(false);
    EXPECT_EQ(item.status(), Status::notRegistered);
}

TEST_F(AutostartLoginItemTest, StatusComesFromTheEntryOnDisk) {
    // A bare name such as sh is looked up on the PATH, while a missing absolute path or a missing
    // Exec gives notFound. An entry that is hidden or switched off is notRegistered even though
    // its program exists.
    const struct {
        const char* name;
        QByteArray text;
        Status status;
    } cases[] = {
        {"ours",
         XdgTestTree::app("Tessilor",
                          "Exec=" + DesktopEntryText::quoteExecArgument(executable).toUtf8()),
         Status::enabled},
        {"a program on the PATH", XdgTestTree::app("Tessilor", "Exec=sh"), Status::enabled},
        {"moved away", XdgTestTree::app("Tessilor", "Exec=/gone/tessilor --x"), Status::notFound},
        {"no Exec", XdgTestTree::app("Tessilor"), Status::notFound},
        {"switched off by the desktop",
         XdgTestTree::app("Tessilor", "Exec=sh\nX-GNOME-Autostart-enabled=false\n"),
         Status::notRegistered},
        {"hidden", XdgTestTree::app("Tessilor", "Exec=sh\nHidden=true\n"), Status::notRegistered},
        {"not an entry", "garbage", Status::notRegistered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same item is kept while the file changes beneath it, so status() has to read the
        // disk afresh and not remember an answer.
        tree.write("config/autostart/tessilor.desktop", c.text);
        EXPECT_EQ(item.status(), c.status);
    }
}

TEST_F(AutostartLoginItemTest, SwitchingOnRepairsAnEntryWhoseProgramIsGone) {
    tree.write("config/autostart/tessilor.desktop",
               XdgTestTree::app("Tessilor", "Exec=/gone/tessilor\n"));
    // The status here is notFound, which does not count as on, so the stale file is left alone
    // until switching on overwrites it.
    item.setEnabled(false); // not on: nothing to do
    EXPECT_TRUE(QFile::exists(userEntry));

    item.setEnabled(true);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_EQ(contents(userEntry), item.entryText());
}

TEST_F(AutostartLoginItemTest, ASystemWideEntryIsMaskedRatherThanLeftRunning) {
    tree.write("etc/xdg/autostart/tessilor.desktop",
               XdgTestTree::app(
                   "Tessilor", "Exec=" + DesktopEntryText::quoteExecArgument(executable).toUtf8()));
    EXPECT_EQ(item.status(), Status::enabled);

    // The system entry stays in place. Switching off writes a user entry of the same name that
    // takes precedence over it, and switching on rewrites that user entry without the mask.
    item.setEnabled(false);
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_TRUE(QFile::exists(systemEntry));
    EXPECT_EQ(contents(userEntry), item.entryText(true));

    item.setEnabled(true);
    EXPECT_EQ(item.status(), Status::enabled);
    EXPECT_EQ(contents(userEntry), item.entryText());
}

TEST_F(AutostartLoginItemTest, AFolderThatCannotBeMadeFailsWithWhereAndWhy) {
    // A file where the folder should be: refused even when running as root.
    tree.write("config/autostart", "in the way");
    try {
        item.setEnabled(true);
        FAIL() << "no error";
    } catch (const LoginItemError& error) {
        // The error names the folder that could not be made, not the entry meant to go inside it.
        EXPECT_EQ(error.location(), tree.path("config/autostart"));
        EXPECT_FALSE(error.reason().isEmpty());
    }
    EXPECT_FALSE(item.isOn());
    EXPECT_EQ(contents(tree.path("config/autostart")), "in the way");
}

TEST_F(AutostartLoginItemTest, AnEntryThatCannotBeReplacedFailsWithWhereAndWhy) {
    // This also creates the autostart folder, so the folder step succeeds and the failure comes
    // from writing the entry, whose path the error must name.
    QDir().mkpath(userEntry); // a folder in the entry's place
    try {
        item.setEnabled(true);
        FAIL() << "no error";
    } catch (const LoginItemError& error) {
        EXPECT_EQ(error.location(), userEntry);
        EXPECT_FALSE(error.reason().isEmpty());
    }
}
