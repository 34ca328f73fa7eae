#include "platform/dbus/AccessibilityBusInstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Data folders with a service file for the bus in some of them, naming a
// program that may or may not be there.
class AccessibilityBusInstallTest : public ::testing::Test {
protected:
    QString folder(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
    void service(const char* in, const QByteArray& text) {
        const QString services = folder(in) + QStringLiteral("/dbus-1/services");
        QDir().mkpath(services);
        QFile file(services + QStringLiteral("/org.a11y.Bus.service"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString program(const char* name, bool executable = true) {
        const QString path = folder(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(AccessibilityBusInstallTest, TheLauncherIsTheProgramTheFirstServiceFileNames) {
    const QString launcher = program("at-spi-bus-launcher");
    const QString notRunnable = program("not-runnable", false);
    const struct {
        const char* name;
        QByteArray text;
        QString launcher;
    } cases[] = {
        {"installed", "[D-BUS Service]\nName=org.a11y.Bus\nExec=" + launcher.toUtf8() + "\n",
         launcher},
        {"with arguments, spaced", "[D-BUS Service]\n  Exec= " + launcher.toUtf8() + " --x\n",
         launcher},
        {"the program removed since", "[D-BUS Service]\nExec=/nonexistent/launcher\n", {}},
        {"a program that cannot run", "Exec=" + notRunnable.toUtf8() + "\n", {}},
        {"a relative program", "Exec=at-spi-bus-launcher\n", {}},
        {"no Exec line", "[D-BUS Service]\nName=org.a11y.Bus\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service("data", c.text);
        EXPECT_EQ(AccessibilityBusInstall::launcherIn({folder("empty"), folder("data")}),
                  c.launcher);
    }
    // Not installed anywhere; and the first file found is the one that counts.
    EXPECT_EQ(AccessibilityBusInstall::launcherIn({folder("empty")}), QString());
    service("first", "Exec=/nonexistent/launcher\n");
    service("data", "Exec=" + launcher.toUtf8() + "\n");
    EXPECT_EQ(AccessibilityBusInstall::launcherIn({folder("first"), folder("data")}), QString());
}

// Installed or not, and tried or not: the user is told what can be done
// outside Tessilor; what to press is each screen's own to say.
TEST(AccessibilityBusInstall, SaysWhatTheUserCanDoWithWhatIsInstalled) {
    const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    EXPECT_TRUE(AccessibilityBusInstall::whatToDo({}, false).contains("Install at-spi2-core"));
    EXPECT_TRUE(AccessibilityBusInstall::whatToDo({}, true).contains("Install at-spi2-core"));
    for (const bool tried : {false, true}) {
        const QString words = AccessibilityBusInstall::whatToDo(launcher, tried);
        EXPECT_FALSE(words.contains("Install")) << words.toStdString();
        // The desktop is to run it only once Tessilor could not start it.
        EXPECT_EQ(words.contains("Have your desktop run " + launcher), tried) << words.toStdString();
        EXPECT_FALSE(words.contains("turn this on", Qt::CaseInsensitive)) << words.toStdString();
    }
}

} // namespace
