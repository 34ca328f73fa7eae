/*
 * Checks how FontFaces lists font files, registers them and picks a font by name. The tests that
 * need the Gentium Plus files skip themselves where these are not installed; the others get by
 * with temporary folders or the system font.
 */
#include "start/FontFaces.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <QDir>
#include <QFileInfo>

namespace {

// Counts the warnings logged while it lives.
class WarningCounter {
public:
    WarningCounter() {
        count_ = 0;
        // The handler is a plain function pointer, so the lambda cannot capture the object and has
        // to count in a static. While it is installed, messages that do not match are dropped, not
        // printed.
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg && text.contains(QStringLiteral("Font registration failed")))
                ++count_;
        });
    }
    ~WarningCounter() { qInstallMessageHandler(previous_); }
    int count() const { return count_; }

private:
    // Shared by the whole class and reset by the constructor, so a second counter made while one
    // is alive would wipe the first one's count.
    static inline int count_ = 0;
    QtMessageHandler previous_;
};

// Looks for files in the folder and does not ask the font database, so the answer does not depend
// on what has been registered.
bool gentiumInstalled() {
    return !FontFaces::fontFilesIn(QStringLiteral("/usr/share/fonts/truetype/gentiumplus")).isEmpty();
}

TEST(FontFaces, NamedFontWhenInstalledElseTheSystemFontOfThatSize) {
    if (!gentiumInstalled())
        GTEST_SKIP() << "fonts-sil-gentiumplus is not installed";
    FontFaces::registerBundledFonts();
    const QFont prompt = FontFaces::font(FontFaces::promptFamily, 20);
    // QFontInfo reports the font that was really matched, so a silent substitute would show here,
    // while QFont::family only repeats the request.
    EXPECT_EQ(QFontInfo(prompt).family(), FontFaces::promptFamily);
    EXPECT_EQ(prompt.pixelSize(), 20);

    const QFont face = FontFaces::font(QStringLiteral("GentiumPlus-Bold"), 20);
    EXPECT_EQ(QFontInfo(face).family(), FontFaces::promptFamily);
    EXPECT_TRUE(QFontInfo(face).bold());
}

TEST(FontFaces, MissingOrEmptyNamesFallBackToTheSystemFont) {
    const QString system = QGuiApplication::font().family();
    for (const QString& name : {QString(), QStringLiteral(""), QStringLiteral("   "),
                                QStringLiteral("No Such Family 9"), QStringLiteral("NoSuch-Bold")}) {
        const QFont font = FontFaces::font(name, 14);
        EXPECT_EQ(font.family(), system) << qPrintable(name);
        EXPECT_EQ(font.pixelSize(), 14) << qPrintable(name);
    }
    EXPECT_TRUE(FontFaces::rounded(14).bold());
}

TEST(FontFaces, RegisteringAgainLogsNothingAndABadFileIsLoggedOnceWhileTheRestRegister) {
    if (!gentiumInstalled())
        GTEST_SKIP() << "fonts-sil-gentiumplus is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath(QStringLiteral("Broken.ttf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font at all");
    broken.close();
    // first() needs a list that is not empty, which the skip at the top of the test ensures.
    const QString good = FontFaces::fontFilesIn(QStringLiteral("/usr/share/fonts/truetype/gentiumplus")).first();
    QFile::copy(good, dir.filePath(QStringLiteral("Good.ttf")));

    const QStringList files = FontFaces::fontFilesIn(dir.path());
    // Files are listed by name, without a look at their content, so the broken one is included.
    ASSERT_EQ(files.size(), 2);
    WarningCounter warnings;
    // Returns how many files were newly registered: one of the two here, and none on the second
    // call, which also leaves the bad file unlogged.
    EXPECT_EQ(FontFaces::registerFontFiles(files), 1);
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_EQ(FontFaces::registerFontFiles(files), 0);
    EXPECT_EQ(warnings.count(), 1);
}

TEST(FontFaces, OnlyTopLevelTtfFilesCount) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "b.ttf" is made before "a.ttf", yet the expected list is in name order. The files stay
    // empty, as only their names and places matter.
    for (const char* name : {"b.ttf", "a.ttf", "c.otf", "sub/d.ttf"}) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(FontFaces::fontFilesIn(dir.path()),
              QStringList({dir.filePath(QStringLiteral("a.ttf")), dir.filePath(QStringLiteral("b.ttf"))}));
}

} // namespace
