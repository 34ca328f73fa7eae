/*
 * Checks the names shown for applications: a catalogue entry gives its own name and icon, and an
 * identifier the catalogue lacks is cut down to its last piece.
 */
#include "platform/fake/FakeApplicationCatalogue.h"
#include "session/AppNames.h"

#include <gtest/gtest.h>

// The suffix is matched in lower case, at the end, and removed once: "my.app.app" keeps its first
// ".app". A name that is nothing but the suffix becomes empty.
TEST(AppNames, OnlyATrailingDotAppIsDropped) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Notes.app"), QStringLiteral("Notes")},
        {QStringLiteral("Notes.app Helper"), QStringLiteral("Notes.app Helper")},
        {QStringLiteral("my.app.app"), QStringLiteral("my.app")},
        {QStringLiteral("Terminal"), QStringLiteral("Terminal")},
        {QStringLiteral(".app"), QString()},
        {QStringLiteral("Notes.APP"), QStringLiteral("Notes.APP")},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(AppNames::withoutAppSuffix(name), shown) << name.toStdString();
}

TEST(AppNames, InstalledApplicationsGiveTheirNameAndIconOthersTheLastPiece) {
    FakeApplicationCatalogue catalogue;
    catalogue.installed = {{QStringLiteral("org.example.notes"), QStringLiteral("Notes.app"),
                            QStringLiteral("notes-icon")}};
    const ApplicationInfo installed =
        AppNames::nameAndIcon(catalogue, QStringLiteral("org.example.notes"));
    EXPECT_EQ(installed.name, QStringLiteral("Notes"));
    EXPECT_EQ(installed.iconName, QStringLiteral("notes-icon"));

    // The final dot leaves an empty last piece, which is passed over, so the name is "Pad" and not
    // blank.
    const ApplicationInfo other = AppNames::nameAndIcon(catalogue, QStringLiteral("com.acme.Pad."));
    EXPECT_EQ(other.name, QStringLiteral("Pad"));
    EXPECT_TRUE(other.iconName.isEmpty());
}
