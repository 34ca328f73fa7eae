/*
 * Checks how windows and processes are traced to the ids of installed desktop entries, and how
 * those ids are named and compared. Every test gets a fresh temporary tree holding .desktop files
 * and an imitation of the proc folder, so neither the machine's processes nor its applications
 * affect the result. A window that its own properties cannot place is traced through its process,
 * so the window rules and the process rules meet in the same entries.
 */
#include "platform/xdg/XdgAppIdentity.h"

#include "platform/XdgTestTree.h"

#include <gtest/gtest.h>

namespace {

class XdgAppIdentityTest : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the catalogue has to pick up entries
    // written after it was made.
    XdgAppIdentityTest() {
        const auto app = [this](const char* id, const QByteArray& name, const QByteArray& more) {
            tree.write(QStringLiteral("data/applications/%1.desktop").arg(id),
                       XdgTestTree::app(name, more));
        };
        app("firefox-esr", "Firefox ESR",
            "Exec=/usr/lib/firefox-esr/firefox-esr %u\nStartupWMClass=Firefox-esr\n");
        app("org.gnome.Terminal", "Terminal",
            "Exec=gnome-terminal\nStartupWMClass=Gnome-terminal\n");
        app("org.gnome.Nautilus", "Files", "Exec=nautilus --new-window %U\n");
        app("kitty", "kitty", "Exec=kitty\n");
        // The program is "my-app" but the id is "myapp", so a process can reach this entry only
        // through its Exec line. The quotes keep the path with a space in one piece.
        app("myapp", "My App", "Exec=\"/opt/My App/bin/my-app\" --flag %F\n");
        // Declares the class "bar" that another entry is named after.
        app("foo", "Foo", "Exec=foo\nStartupWMClass=bar\n");
        // Its file name matches the class "bar", yet foo must win because it declares that class.
        app("bar", "Bar", "Exec=bar\n");
        app("unnamed", "", "Exec=unnamed\n");

        // The length is given because the text holds zero bytes: 22 characters and a zero, then 6
        // and a zero, make 30. Without it the array would end at the first zero and lose "--flag".
        process(100, "/opt/My App/bin/my-app", QByteArray("/opt/My App/bin/my-app\0--flag\0", 30));
        // An interpreter or wrapper runs it; argv[0] still names the program.
        process(200, "/usr/bin/python3.11", QByteArray("/usr/local/bin/kitty\0", 21));
        // Upgraded while running.
        process(300, "/usr/lib/firefox-esr/firefox-esr (deleted)", {});
        // No entry runs this program, so neither the link nor argv[0] leads to an id.
        process(400, "/usr/bin/unknown", QByteArray("unknown\0", 8));
    }

    // Imitates the two things Linux offers for a process: exe as a symbolic link and cmdline as
    // arguments each ended by a zero byte. The link may point to a program that does not exist on
    // the test machine.
    void process(qint64 pid, const QString& exe, const QByteArray& cmdline) {
        tree.link(exe, QStringLiteral("proc/%1/exe").arg(pid));
        tree.write(QStringLiteral("proc/%1/cmdline").arg(pid), cmdline);
    }

    // The order of these three must stay: members are initialised as declared, the catalogue needs
    // the tree's path, and identity needs both.
    XdgTestTree tree;
    DesktopCatalogue catalogue{{tree.path("data")}, "C"};
    XdgAppIdentity identity{catalogue, tree.path("proc")};
};

// The default pid of 0 names no process, so rows that leave it out test the window's own
// properties alone.
WindowIdentity window(std::optional<QString> gtkId, QString className, QString instance = {},
                      qint64 pid = 0) {
    return {pid, std::move(gtkId), std::move(instance), std::move(className)};
}

} // namespace

// A GTK id without an entry is kept as a last resort: org.example.Other gives way to the class
// "kitty" but is the answer when the class is "None". An id that is not valid, such as "../evil",
// is dropped altogether.
TEST_F(XdgAppIdentityTest, WindowRulesApplyInOrder) {
    const struct {
        const char* name;
        WindowIdentity window;
        std::optional<QString> id;
    } cases[] = {
        {"installed GTK id first", window("org.gnome.Nautilus", "kitty"), "org.gnome.Nautilus"},
        {"unknown GTK id yields to the class", window("org.example.Other", "kitty"), "kitty"},
        {"unknown GTK id when nothing else matches", window("org.example.Other", "None"),
         "org.example.Other"},
        {"invalid GTK id ignored", window("../evil", "None"), std::nullopt},
        {"StartupWMClass without case", window(std::nullopt, "firefox-ESR"), "firefox-esr"},
        {"class before instance", window(std::nullopt, "Gnome-terminal", "kitty"),
         "org.gnome.Terminal"},
        {"instance when the class says nothing", window(std::nullopt, "None", "gnome-terminal"),
         "org.gnome.Terminal"},
        {"StartupWMClass before file names", window(std::nullopt, "bar"), "foo"},
        {"file name without case", window(std::nullopt, "KITTY"), "kitty"},
        {"the process when the class says nothing", window(std::nullopt, "None", "none", 100),
         "myapp"},
        {"nothing at all", window(std::nullopt, "None", "none", 400), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(identity.appIdOfWindow(c.window), c.id);
    }
}

TEST_F(XdgAppIdentityTest, ProcessesResolveThroughTheirExecutable) {
    EXPECT_EQ(identity.executableNames(100), QStringList{"my-app"});
    // The executable comes first, then argv[0]. No entry runs python3.11, so the second name
    // decides and gives kitty below.
    EXPECT_EQ(identity.executableNames(200), (QStringList{"python3.11", "kitty"}));
    EXPECT_EQ(identity.appIdOfProcess(100), "myapp");
    EXPECT_EQ(identity.appIdOfProcess(200), "kitty");
    // Linux adds " (deleted)" to the link once the file has been replaced. The mark must be cut
    // off to find the entry, as the empty cmdline offers no other name.
    EXPECT_EQ(identity.appIdOfProcess(300), "firefox-esr");
    EXPECT_EQ(identity.appIdOfProcess(400), std::nullopt);
    EXPECT_EQ(identity.appIdOfProcess(999), std::nullopt); // gone
    EXPECT_EQ(identity.appIdOfProcess(0), std::nullopt);
    EXPECT_EQ(identity.appIdOfProcess(-1), std::nullopt);
}

TEST_F(XdgAppIdentityTest, DisplayNameIsTheEntrysNameElseTheId) {
    EXPECT_EQ(identity.displayName("firefox-esr"), "Firefox ESR");
    // This entry exists but its Name is empty, so the id is shown as for an entry that is missing.
    EXPECT_EQ(identity.displayName("unnamed"), "unnamed");
    EXPECT_EQ(identity.displayName("com.example.Missing"), "com.example.Missing");
}

// The table ties a portable id to its counterparts, not the counterparts to one another:
// com.apple.Terminal matches Alacritty and org.kde.konsole, yet kitty does not match xterm. The
// order of the two arguments makes no difference.
TEST_F(XdgAppIdentityTest, SameAppMatchesThroughTheAliasTableBothWays) {
    const struct {
        const char* stored;
        const char* app;
        bool same;
    } cases[] = {
        {"firefox", "firefox", true},
        {"com.google.Chrome", "google-chrome", true},
        {"google-chrome", "com.google.Chrome", true},
        {"com.brave.Browser", "brave-browser", true},
        {"us.zoom.xos", "Zoom", true},
        {"us.zoom.xos", "us.zoom.Zoom", true},
        {"com.microsoft.teams2", "teams-for-linux", true},
        {"com.github.IsmaelMartinez.teams_for_linux", "com.microsoft.teams", true},
        {"com.apple.Safari", "firefox-esr", true},
        {"company.thebrowser.Browser", "chromium", true},
        {"com.apple.Terminal", "Alacritty", true},
        {"org.kde.konsole", "com.apple.Terminal", true},
        // Two members of one role are not the same application.
        {"kitty", "xterm", false},
        {"com.microsoft.teams", "com.microsoft.teams2", false},
        {"com.apple.FaceTime", "org.gnome.Terminal", false},
        {"com.apple.dt.Xcode", "code", false},
        {"com.apple.FaceTime", "com.apple.FaceTime", true},
        // Ids are exact.
        {"com.google.chrome", "google-chrome", false},
        {"Firefox", "firefox", false},
        {"com.apple.Safari", "Firefox", false},
        {"", "firefox", false},
    };
    for (const auto& c : cases) {
        // The first part is made a std::string because two plain character pointers cannot be
        // joined with +.
        SCOPED_TRACE(std::string(c.stored) + " / " + c.app);
        EXPECT_EQ(identity.sameApp(c.stored, c.app), c.same);
    }
}
