#include "platform/xdg/DesktopEntry.h"

#include <gtest/gtest.h>

namespace {

DesktopEntry withExec(const QByteArray& execLine) {
    const auto entry =
        DesktopEntry::parse("[Desktop Entry]\nType=Application\nExec=" + execLine + "\n", "C");
    EXPECT_TRUE(entry.has_value());
    return entry.value_or(DesktopEntry());
}

} // namespace

TEST(DesktopEntry, ReadsOnlyTheEntryGroupWithEscapesAndBooleans) {
    const auto entry = DesktopEntry::parse(R"(# Comment before the group
[Desktop Entry]
  # an indented comment
Type = Application
Name=Text\sEditor\\Pro
Icon=accessories-text-editor
Exec=gedit %U
TryExec=gedit
StartupWMClass=Gedit
NoDisplay=true
Hidden=false

[Desktop Action new-window]
Name=New Window
Exec=gedit --new-window
Icon=other
)",
                                           "C");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Text Editor\\Pro");
    EXPECT_EQ(entry->icon, "accessories-text-editor");
    EXPECT_EQ(entry->exec, "gedit %U");
    EXPECT_EQ(entry->tryExec, "gedit");
    EXPECT_EQ(entry->startupWMClass, "Gedit");
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_FALSE(entry->hidden);
}

TEST(DesktopEntry, OnlyApplicationsParse) {
    const char* texts[] = {
        "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n",
        "[Desktop Entry]\nName=No type\n",
        "[Desktop Action x]\nType=Application\n",
        "[Other]\nType=Application\n[Desktop Entry]\nName=X\n",
        "not a desktop file at all",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DesktopEntry::parse(text, "C"));
    }
}

TEST(DesktopEntry, NameFollowsTheLocaleMostSpecificFirst) {
    const QByteArray text = "[Desktop Entry]\nType=Application\n"
                            "Name=Files\n"
                            "Name[de]=Dateien\n"
                            "Name[de_CH]=Dateien (CH)\n"
                            "Name[sr]=Датотеке\n"
                            "Name[sr@latin]=Datoteke\n"
                            "Name[pt_BR.UTF-8]=Arquivos\n";
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"de_DE.UTF-8", "Dateien"},
        {"de_CH.UTF-8", "Dateien (CH)"},
        {"de", "Dateien"},
        {"sr_RS@latin", "Datoteke"},
        {"sr_RS.UTF-8", "Датотеке"},
        {"pt_BR.UTF-8", "Arquivos"},
        {"fr_FR.UTF-8", "Files"},
        {"C.UTF-8", "Files"},
        {"", "Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto entry = DesktopEntry::parse(text, QString::fromUtf8(c.locale));
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
    }
}

TEST(DesktopEntry, ExecArgumentsUndoQuotingAndDropFieldCodes) {
    const struct {
        QByteArray exec;
        QStringList arguments;
    } cases[] = {
        {"firefox %u", {"firefox"}},
        {R"("/opt/My App/bin/app" --flag %F)", {"/opt/My App/bin/app", "--flag"}},
        {"app %f %F %u %U %i %c %k %d %D %n %N %v %m", {"app"}},
        {"app --file=%f --ratio=50%% \"%u\"", {"app", "--file=", "--ratio=50%"}},
        // A quoted backslash reaches Exec as four of them.
        {R"("/opt/a\\$b \\"c\\" d\\\\e" "")", {R"(/opt/a$b "c" d\e)", ""}},
        {R"(app "; rm -rf ~" $(id) `id`)", {"app", "; rm -rf ~", "$(id)", "`id`"}},
        {"app\\tx   y", {"app", "x", "y"}},
        {"\"unterminated", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        EXPECT_EQ(withExec(c.exec).execArguments(), c.arguments);
    }
}

TEST(DesktopEntry, ExecProgramLooksThroughLaunchers) {
    const struct {
        QByteArray exec;
        const char* program;
    } cases[] = {
        {"/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
        {R"("/opt/My App/my-app" %F)", "my-app"},
        {"env BAMF_DESKTOP_FILE_HINT=/x.desktop LANG=C /snap/bin/code --new %F", "code"},
        {"env -u GTK_IM_MODULE -i keepassxc", "keepassxc"},
        {"python3 -O /usr/share/tool/tool.py %f", "tool.py"},
        {"java -jar /opt/ide/ide.jar", "ide.jar"},
        {"sh -c \"tool --x\"", ""},
        {"/usr/bin/flatpak run --branch=stable org.example.App @@u %u @@", ""},
        {"env LANG=C", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        EXPECT_EQ(withExec(c.exec).execProgram(), c.program);
    }
}

TEST(DesktopEntry, QuotedArgumentsReadBackUnchanged) {
    EXPECT_EQ(DesktopEntryText::quoteExecArgument("/usr/bin/tessilor"), "/usr/bin/tessilor");
    EXPECT_EQ(DesktopEntryText::quoteExecArgument("/opt/my app/tessilor"),
              "\"/opt/my app/tessilor\"");
    const QString paths[] = {
        "/opt/my app/tessilor",     R"(/opt/a$b"c`d\e/tessilor)", "/opt/100%/tessilor",
        "/opt/new\nline/tab\there", "/opt/semi;colon & (paren)",
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(
            withExec((DesktopEntryText::quoteExecArgument(path) + " %u").toUtf8()).execArguments(),
            QStringList{path});
    }
}

TEST(DesktopEntry, IdsUseTheDesktopIdAlphabetOnly) {
    for (const char* id : {"firefox", "org.gnome.Terminal", "kde4-konsole", "a_b+c", "Zoom"})
        EXPECT_TRUE(isValidDesktopId(QString::fromUtf8(id))) << id;
    for (const char* id :
         {"", ".", "..", "../x", "a/b", "/etc/passwd", "a b", "caf\u00e9", "x\n", "x%u", "a\\b"})
        EXPECT_FALSE(isValidDesktopId(QString::fromUtf8(id))) << id;
}
