#include "platform/xdg/DesktopCatalogue.h"

#include "platform/XdgTestTree.h"

#include <gtest/gtest.h>

namespace {

// Three data folders in precedence order: the user's, then two system ones.
class DesktopCatalogueTest : public ::testing::Test {
protected:
    QStringList dataDirs() const { return {tree.path("home"), tree.path("usr"), tree.path("opt")}; }
    DesktopCatalogue catalogue() const { return DesktopCatalogue(dataDirs(), "C"); }

    XdgTestTree tree;
};

QString nameOf(const DesktopEntry* entry) {
    return entry ? entry->name : QStringLiteral("(none)");
}

} // namespace

TEST_F(DesktopCatalogueTest, EarlierFoldersWinAndSubfoldersJoinWithDashes) {
    tree.write("home/applications/firefox.desktop", XdgTestTree::app("Home Firefox"));
    tree.write("usr/applications/firefox.desktop", XdgTestTree::app("System Firefox"));
    tree.write("opt/applications/firefox.desktop", XdgTestTree::app("Opt Firefox"));
    tree.write("usr/applications/vlc.desktop", XdgTestTree::app("VLC"));
    tree.write("opt/applications/vlc.desktop", XdgTestTree::app("Opt VLC"));
    tree.write("usr/applications/kde4/konsole.desktop", XdgTestTree::app("Konsole"));
    tree.write("usr/applications/a/b/deep.desktop", XdgTestTree::app("Deep"));
    tree.write("usr/applications/readme.txt", "not an entry");
    auto c = catalogue();

    EXPECT_EQ(nameOf(c.entry("firefox")), "Home Firefox");
    EXPECT_EQ(nameOf(c.entry("vlc")), "VLC");
    EXPECT_EQ(nameOf(c.entry("kde4-konsole")), "Konsole");
    EXPECT_EQ(nameOf(c.entry("a-b-deep")), "Deep");
    EXPECT_EQ(c.entry("konsole"), nullptr);
    EXPECT_EQ(c.entries().size(), 4);
}

TEST_F(DesktopCatalogueTest, HiddenDeletesAnIdButAnEntryThatDoesNotLoadDoesNot) {
    const QString tool = tree.executable("bin/tool");
    tree.write("home/applications/gedit.desktop", XdgTestTree::app("Gedit", "Hidden=true\n"));
    tree.write("usr/applications/gedit.desktop", XdgTestTree::app("System Gedit"));
    tree.write("home/applications/vlc.desktop", "[Desktop Entry]\nType=Link\nName=Site\n");
    tree.write("usr/applications/vlc.desktop", XdgTestTree::app("System VLC"));
    tree.write("home/applications/tool.desktop",
               XdgTestTree::app("Uninstalled Tool", "TryExec=" + tree.path("bin/gone").toUtf8()));
    tree.write("usr/applications/tool.desktop",
               XdgTestTree::app("Installed Tool", "TryExec=" + tool.toUtf8()));
    tree.write("usr/applications/ghost.desktop",
               XdgTestTree::app("Ghost", "TryExec=no-such-program-anywhere\n"));
    auto c = catalogue();

    EXPECT_EQ(c.entry("gedit"), nullptr);
    EXPECT_EQ(nameOf(c.entry("vlc")), "System VLC");
    EXPECT_EQ(nameOf(c.entry("tool")), "Installed Tool");
    EXPECT_EQ(c.entry("ghost"), nullptr);
}

TEST_F(DesktopCatalogueTest, OnlyFilesInsideTheApplicationsFolderAreRead) {
    const QString outside = tree.write("elsewhere/evil.desktop", XdgTestTree::app("Outside"));
    tree.write("elsewhere/sub/also.desktop", XdgTestTree::app("Outside too"));
    tree.write("usr/applications/real.desktop", XdgTestTree::app("Real"));
    tree.link(outside, "usr/applications/evil.desktop");
    tree.link(tree.path("elsewhere/sub"), "usr/applications/linked");
    tree.link(tree.path("usr/applications/real.desktop"), "usr/applications/alias.desktop");
    tree.link(tree.path("usr/applications"), "usr/applications/loop");
    tree.link(tree.path("usr/applications/missing.desktop"), "usr/applications/dangling.desktop");
    tree.write("usr/applications/my app.desktop", XdgTestTree::app("Space"));
    tree.write("usr/applications/semi;colon.desktop", XdgTestTree::app("Semicolon"));
    auto c = catalogue();

    QStringList ids;
    for (const DesktopEntry& e : c.entries())
        ids << e.id;
    EXPECT_EQ(ids, (QStringList{"alias", "real"}));
}

TEST_F(DesktopCatalogueTest, IdsAreNeverPaths) {
    tree.write("usr/applications/a/b.desktop", XdgTestTree::app("In a folder"));
    tree.write("home/x.desktop", XdgTestTree::app("Beside applications"));
    auto c = catalogue();

    EXPECT_EQ(nameOf(c.entry("a-b")), "In a folder");
    for (const char* id : {"a/b", "../x", "../../home/x", "", ".", ".."}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(c.entry(id), nullptr);
    }
}

TEST_F(DesktopCatalogueTest, WindowClassesMatchWithoutCaseExecutablesExactly) {
    tree.write(
        "usr/applications/org.gnome.Terminal.desktop",
        XdgTestTree::app("Terminal", "StartupWMClass=Gnome-terminal\nExec=gnome-terminal\n"));
    tree.write("usr/applications/kitty.desktop", XdgTestTree::app("kitty", "Exec=kitty %U\n"));
    auto c = catalogue();

    EXPECT_EQ(nameOf(c.byStartupWMClass("gnome-TERMINAL")), "Terminal");
    EXPECT_EQ(nameOf(c.byFileName("Kitty")), "kitty");
    EXPECT_EQ(nameOf(c.byExecutable("kitty")), "kitty");
    EXPECT_EQ(c.byExecutable("Kitty"), nullptr);
    EXPECT_EQ(c.byStartupWMClass(""), nullptr);
    EXPECT_EQ(c.byFileName("org.gnome"), nullptr);
}

TEST_F(DesktopCatalogueTest, AmongSeveralMatchesTheNamesakeThenAVisibleEntryWins) {
    // Web-app and helper entries share the browser's window class and program.
    const QByteArray chrome = "StartupWMClass=Google-chrome\nExec=/opt/google/chrome/google-chrome";
    tree.write("usr/applications/aaa-helper.desktop",
               XdgTestTree::app("Helper", chrome + " --helper\nNoDisplay=true\n"));
    tree.write("usr/applications/chrome-app.desktop",
               XdgTestTree::app("Web app", chrome + " --app-id=x\n"));
    tree.write("usr/applications/google-chrome.desktop",
               XdgTestTree::app("Google Chrome", chrome + " %U\n"));
    auto c = catalogue();
    EXPECT_EQ(nameOf(c.byStartupWMClass("Google-chrome")), "Google Chrome");
    EXPECT_EQ(nameOf(c.byExecutable("google-chrome")), "Google Chrome");

    QFile::remove(tree.path("usr/applications/google-chrome.desktop"));
    c.refresh();
    EXPECT_EQ(nameOf(c.byStartupWMClass("Google-chrome")), "Web app");
}

TEST_F(DesktopCatalogueTest, ReadsOnceUntilRefreshed) {
    tree.write("usr/applications/one.desktop", XdgTestTree::app("One"));
    auto c = catalogue();
    EXPECT_NE(c.entry("one"), nullptr);

    tree.write("home/applications/two.desktop", XdgTestTree::app("Two"));
    EXPECT_EQ(c.entry("two"), nullptr);
    c.refresh();
    EXPECT_NE(c.entry("two"), nullptr);
}

TEST_F(DesktopCatalogueTest, NamesFollowTheCataloguesLocale) {
    tree.write("usr/applications/files.desktop",
               XdgTestTree::app("Files", "Name[de]=Dateien\nName[fr]=Fichiers\n"));
    DesktopCatalogue german(dataDirs(), "de_AT.UTF-8");
    EXPECT_EQ(nameOf(german.entry("files")), "Dateien");
}
