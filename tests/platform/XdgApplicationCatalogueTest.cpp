/*
 * Checks how the catalogue lists, names and launches applications, and which default ids it
 * reports as absent, over .desktop files written into a temporary tree. Most launches go to a
 * function handed to the constructor, which records the program and its arguments and starts
 * nothing. The last test builds a second catalogue without that function and runs a real script,
 * to see what a started program receives.
 */
#include "platform/xdg/XdgApplicationCatalogue.h"

#include "platform/XdgTestTree.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The equality lets a test compare the whole list of launches at once, so their number, their
// order and each argument are checked together.
struct Start {
    QString program;
    QStringList arguments;
    friend bool operator==(const Start&, const Start&) = default;
};

class XdgApplicationCatalogueTest : public ::testing::Test {
protected:
    void add(const QString& id, const QByteArray& name, const QByteArray& more = {}) {
        tree.write("data/applications/" + id + ".desktop", XdgTestTree::app(name, more));
    }

    XdgTestTree tree;
    DesktopCatalogue desktop{{tree.path("data")}, "C"};
    QList<Start> starts;
    bool startSucceeds = true;
    // The function reads startSucceeds at each call, so a test can make launches fail after the
    // catalogue has been built. It uses members declared above, and desktop in turn needs the
    // tree, so the order of declaration matters.
    XdgApplicationCatalogue catalogue{desktop, [this](const QString& p, const QStringList& a) {
                                          starts << Start{p, a};
                                          return startSucceeds;
                                      }};
};

QStringList namesOf(const QList<ApplicationInfo>& apps) {
    QStringList names;
    for (const ApplicationInfo& app : apps)
        names << app.name;
    return names;
}

} // namespace

// Sorting by bytes would fail here: it puts "App 10" before "App 9" and "Äpfel" after "zebra". The
// two entries that must be left out are named "Aaa" so that they would come first if listed, and
// an entry without a name appears under its id.
TEST_F(XdgApplicationCatalogueTest, ListsVisibleApplicationsInTheLanguagesOrder) {
    add("zebra", "zebra");
    add("apfel", "Äpfel");
    add("beta", "Beta");
    add("app10", "App 10");
    add("app9", "App 9");
    add("helper", "Aaa helper", "NoDisplay=true\n");
    add("deleted", "Aaa deleted", "Hidden=true\n");
    add("noname", "");
    // The default locale belongs to the whole process. It is put back as soon as the list is made,
    // before the check, so that later tests do not run in German.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QList<ApplicationInfo> apps = catalogue.applications();
    QLocale::setDefault(before);

    EXPECT_EQ(namesOf(apps), (QStringList{"Äpfel", "App 9", "App 10", "Beta", "noname", "zebra"}));
}

// With no entry to go by, the name is the last piece of the id that is not empty: "com.example."
// gives "example", while "..." has no such piece and stays whole.
TEST_F(XdgApplicationCatalogueTest, NamesAndIconsComeFromTheEntryOrTheIdentifier) {
    add("firefox-esr", "Firefox ESR", "Icon=firefox-esr\n");
    add("kitty", "kitty", "Icon=/opt/kitty/kitty.png\n");
    add("vlc", "VLC media player", "Icon=vlc\nStartupWMClass=vlc\n");
    add("org.kde.kdenlive", "Kdenlive", "Icon=kdenlive\nStartupWMClass=kdenlive\n");
    // But for case, this id is the last piece of com.apple.FaceTime. That kind of match is right
    // for org.videolan.VLC and must not happen for a default.
    add("facetime", "Not the default");

    const struct {
        const char* id;
        ApplicationInfo info;
    } cases[] = {
        {"kitty", {"kitty", "kitty", "/opt/kitty/kitty.png"}},
        // A portable default names the installed application that stands in for it.
        {"com.apple.Safari", {"firefox-esr", "Firefox ESR", "firefox-esr"}},
        {"com.apple.Terminal", {"kitty", "kitty", "/opt/kitty/kitty.png"}},
        {"com.example.Notes", {"com.example.Notes", "Notes", ""}},
        // Another packaging's spelling names the installed application: by the
        // last piece of its id, or by the entry's window class.
        {"org.videolan.VLC", {"vlc", "VLC media player", "vlc"}},
        {"Kdenlive", {"org.kde.kdenlive", "Kdenlive", "kdenlive"}},
        {"Notes", {"Notes", "Notes", ""}},
        {"com.example.", {"com.example.", "example", ""}},
        {"...", {"...", "...", ""}},
        {"", {"", "", ""}},
        // A default maps through the alias table only, never by its name.
        {"com.apple.FaceTime", {"com.apple.FaceTime", "FaceTime", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ApplicationInfo info = catalogue.nameAndIcon(c.id);
        EXPECT_EQ(info.id, c.info.id);
        EXPECT_EQ(info.name, c.info.name);
        EXPECT_EQ(info.iconName, c.info.iconName);
    }
}

// Being absent takes two things: the id is one of the defaults, and nothing installed stands in
// for it. An unknown id that is no default is therefore not absent.
TEST_F(XdgApplicationCatalogueTest, ADefaultThatNamesNothingInstalledIsAbsent) {
    add("kitty", "kitty");
    add("org.example.Notes", "Notes");

    const struct {
        const char* id;
        bool absent;
    } cases[] = {
        {"com.apple.FaceTime", true},  // no counterpart on Linux
        {"com.apple.dt.Xcode", true},
        {"com.apple.Safari", true},    // no Firefox installed
        {"com.apple.Terminal", false}, // kitty stands in
        {"com.example.Missing", false}, // not a default: shown by its own name
        {"org.example.Notes", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue.isAbsentDefault(c.id), c.absent) << c.id;
}

TEST_F(XdgApplicationCatalogueTest, LaunchesAnArgumentListWithoutFieldCodes) {
    // The field codes must vanish without leaving empty arguments, and the quoted "; rm -rf ~"
    // must stay one argument of plain text. Two arguments remain.
    add("myapp", "My App", R"(Exec="/opt/My App/bin/my-app" --flag %F %i %c %k "; rm -rf ~")");
    add("kitty", "kitty", "Exec=kitty %U\n");
    add("broken", "Broken", "Exec=\"never closed\n");
    add("plain", "Plain", "Exec=plain\n");

    EXPECT_TRUE(catalogue.launch("myapp"));
    // A portable id starts the application that stands in for it, here kitty with its %U removed.
    EXPECT_TRUE(catalogue.launch("com.apple.Terminal"));
    EXPECT_EQ(starts,
              (QList<Start>{{"/opt/My App/bin/my-app", {"--flag", "; rm -rf ~"}}, {"kitty", {}}}));

    starts.clear();
    // An id that is a path, is empty or has no entry, and an Exec line whose quote never closes,
    // must be refused before the start function is called; the empty list afterwards proves it.
    for (const char* id : {"../myapp", "data/applications/myapp", "", "missing", "broken"})
        EXPECT_FALSE(catalogue.launch(id)) << id;
    EXPECT_TRUE(starts.isEmpty());

    // A valid entry is not enough: launch hands on the failure of the start function.
    startSucceeds = false;
    EXPECT_FALSE(catalogue.launch("plain"));
}

TEST_F(XdgApplicationCatalogueTest, ARealLaunchHandsArgumentsOverVerbatim) {
    const QString marker = tree.path("marker");
    // The script prints its arguments one to a line into a temporary file and then renames it to
    // the marker. The marker thus appears complete, and the loop below cannot read it half
    // written.
    const QString script = tree.executable(
        "bin/record", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"" +
                          marker.toUtf8() + "\"\n");
    // The raw string needs the delimiter x because its text contains a closing parenthesis
    // followed by a quote, which would otherwise end it.
    add("record", "Record",
        "Exec=" + DesktopEntryText::quoteExecArgument(script).toUtf8() +
            R"x( "$(touch pwned)" "a;b" %u)x" + "\n");
    XdgApplicationCatalogue real(desktop);

    ASSERT_TRUE(real.launch("record"));
    // The script runs as a process of its own, so the test looks every 20 ms for up to 10 s. If
    // the marker never appears, opening it below fails the test.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile out(marker);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // No shell has touched the arguments: "$(touch pwned)" arrives as text and "a;b" in one piece.
    // An empty argument left by %u would show as a third line.
    EXPECT_EQ(out.readAll(), "$(touch pwned)\na;b\n");
}
