#include "platform/ShownApplications.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// Answers as a catalogue does: an id it knows gives the installed entry's id,
// any other the id asked for.
class StubCatalogue : public ApplicationCatalogue {
public:
    QHash<QString, ApplicationInfo> known;
    QStringList absentDefaults;

    QList<ApplicationInfo> applications() override { return known.values(); }
    ApplicationInfo nameAndIcon(const QString& id) override {
        return known.value(id, {id, fallbackApplicationName(id), QString()});
    }
    bool isAbsentDefault(const QString& id) override { return absentDefaults.contains(id); }
    bool launch(const QString&) override { return false; }
    void refresh() override {}
};

QStringList chips(const QList<ShownApplication>& shown) {
    QStringList texts;
    for (const ShownApplication& app : shown)
        texts << app.info.id + QStringLiteral(" as ") + app.info.name + QStringLiteral(" for ") +
                     app.storedIds.join(u',');
    return texts;
}

} // namespace

// Ids that name one installed application make one chip, at the first one's
// place, under the id stored first; the rest keep their order.
TEST(ShownApplicationsTest, OneApplicationIsOneChipWhateverItsStoredSpellings) {
    StubCatalogue catalogue;
    const ApplicationInfo vlc{QStringLiteral("vlc"), QStringLiteral("VLC media player"),
                              QStringLiteral("vlc")};
    catalogue.known.insert(QStringLiteral("vlc"), vlc);
    catalogue.known.insert(QStringLiteral("org.videolan.VLC"), vlc);
    catalogue.absentDefaults = {QStringLiteral("com.apple.FaceTime")};

    const QStringList stored{QStringLiteral("org.videolan.VLC"),
                             QStringLiteral("com.apple.FaceTime"),
                             QStringLiteral("org.example.Notes"), QStringLiteral("vlc"),
                             QStringLiteral("org.example.Notes")};
    EXPECT_EQ(chips(shownApplications(&catalogue, stored)),
              (QStringList{"org.videolan.VLC as VLC media player for org.videolan.VLC,vlc",
                           "org.example.Notes as Notes for org.example.Notes,org.example.Notes"}));
    // Without a catalogue nothing is known to be one application.
    EXPECT_EQ(chips(shownApplications(nullptr,
                                      {QStringLiteral("org.videolan.VLC"), QStringLiteral("vlc")})),
              (QStringList{"org.videolan.VLC as VLC for org.videolan.VLC", "vlc as vlc for vlc"}));
}
