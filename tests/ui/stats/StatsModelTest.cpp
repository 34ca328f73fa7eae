#include "ui/stats/StatsModel.h"

#include "../../services/ServicesFixture.h"
#include "core/JSONCoding.h"
#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/Event.h"
#include "report/StatsView.h"
#include "store/EventLog.h"
#include "store/StoreContainer.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class StatsModelTest : public ::testing::Test {
protected:
    ServicesFixture fixture;
    AppServices& services = *fixture.services;
    StatsModel model{services};
    QTemporaryDir folder;

    void SetUp() override {
        // Monday 10 March 2025, 9:00: a skip this week, an override last week.
        services.events().append(EventKind::escHold, QStringLiteral("tired"), {}, fixture.at(8, 0));
        services.events().append(EventKind::override, std::nullopt, {},
                                 fixture.at(8, 0).addDays(-3));
        services.context().save();
        model.load();
    }

    QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList filesIn(const QString& path) {
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(StatsModelTest, ANewScreenShowsThisWeekAgainstTheWeekBefore) {
    EXPECT_EQ(model.weekLabel(), "Week of Mar 10");
    const QStringList options = model.weekOptions();
    ASSERT_EQ(options.size(), 26);
    EXPECT_EQ(options[0], "Week of Mar 10 (this week)");
    EXPECT_EQ(options[1], "Week of Mar 3");
    EXPECT_EQ(options[25], "Week of Sep 16");
    ASSERT_TRUE(model.report() && model.compared());
    EXPECT_EQ(model.report()->skips, 1);
    EXPECT_EQ(model.compared()->overrides, 1);
    EXPECT_EQ(model.exportFileName("json"), "tessilor-report-mar-10.json");

    // The tiles compare with the week before; either week can move.
    const QVariantMap overrides = model.panels().value("tiles").toList()[5].toMap();
    EXPECT_EQ(overrides.value("change").toString(), "+0");
    model.setCompareOffset(0);
    EXPECT_EQ(model.compared()->skips, 1);
    model.setWeekOffset(1);
    EXPECT_EQ(model.report()->overrides, 1);
    EXPECT_EQ(model.exportFileName("md"), "tessilor-report-mar-3.md");
}

TEST_F(StatsModelTest, ASundaySnapshotShowsTheWeekThatBeganOnMonday) {
    model.setSnapshotNow(fixture.calendar.instant(QDate(2025, 3, 16), QTime(12, 0)));
    EXPECT_EQ(model.weekLabel(), "Week of Mar 10");
}

TEST_F(StatsModelTest, ExportsHoldTheEnginesOwnText) {
    const QString json = folder.filePath("week.json");
    const QString markdown = folder.filePath("week.md");
    model.exportReportTo(json);
    EXPECT_EQ(model.message(), "Exported week.json.");
    model.exportMarkdownTo(markdown);
    EXPECT_EQ(model.message(), "Exported week.md.");

    const QByteArray expected =
        JSONCoding::encoder().encode(StatsView::Export{*model.report(), model.compared()}.toJson());
    EXPECT_EQ(read(json), expected);
    EXPECT_TRUE(read(json).contains("\"comparedWith\""));
    EXPECT_EQ(QString::fromUtf8(read(markdown)),
              WeeklyReport::markdown(*model.report(), model.compared(), fixture.calendar));
}

TEST_F(StatsModelTest, AnExportThatCannotBeWrittenShowsWhyAndLeavesNoFile) {
    // A folder that is gone, and a read-only folder holding an older export.
    const QString gone = folder.filePath("gone/week.json");
    model.exportReportTo(gone);
    EXPECT_TRUE(model.message().startsWith("Could not write week.json: ")) << model.message().toStdString();
    EXPECT_FALSE(QFile::exists(gone));

    // A name taken by a folder: nothing is written beside it either.
    const QString taken = folder.filePath("taken.json");
    ASSERT_TRUE(QDir().mkpath(taken));
    model.exportReportTo(taken);
    EXPECT_TRUE(model.message().startsWith("Could not write taken.json: ")) << model.message().toStdString();
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_TRUE(filesIn(folder.path()).isEmpty()) << filesIn(folder.path()).join(' ').toStdString();

    if (::geteuid() == 0)
        return; // permissions do not hold for root
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString older = locked + "/week.md";
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("older");
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    model.exportMarkdownTo(older);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(model.message().startsWith("Could not write week.md: ")) << model.message().toStdString();
    EXPECT_EQ(read(older), "older");
    EXPECT_EQ(filesIn(locked), QStringList({"week.md"}));
}

TEST_F(StatsModelTest, ChoosersNameTheFileAndACancelDoesNothing) {
    QStringList asked;
    std::optional<QString> answer;
    model.setChoosers(
        [&](const QString& title, const QString& name, const QString&) {
            asked << title << name;
            return answer;
        },
        [](const QString&) { return std::nullopt; });
    model.exportReport();
    EXPECT_EQ(asked, QStringList({"Export weekly report", "tessilor-report-mar-10.json"}));
    EXPECT_EQ(model.message(), "");

    answer = folder.filePath("typed-another-name.json");
    model.exportReport();
    EXPECT_EQ(model.message(), "Exported typed-another-name.json.");
}

TEST_F(StatsModelTest, WithoutAReportCopyAndExportDoNothing) {
    services.context().failNextFetch(StoreError::store(StoreError::injectedFailure, "gone"));
    model.setWeekOffset(2);
    ASSERT_FALSE(model.hasReport());
    // The comparison week gathers on its own: a failure of the shown week's is not its own.
    EXPECT_TRUE(model.compared().has_value());
    int asked = 0;
    model.setChoosers([&](const QString&, const QString&, const QString&) {
        ++asked;
        return std::optional<QString>(folder.filePath("x.json"));
    }, [](const QString&) { return std::nullopt; });
    model.copyMarkdown();
    model.exportReport();
    model.exportMarkdown();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(model.message(), "");
}

TEST_F(StatsModelTest, TheDialogNamesTheFirstRung) {
    EXPECT_EQ(model.firstRungMinutes(), 10);
    TessilorStore::settings(services.context())->setTierMinutes({20, 30});
    EXPECT_EQ(model.firstRungMinutes(), 20);
}

TEST_F(StatsModelTest, AResetEmptiesTheWeekAndNamesItsDate) {
    TessilorStore::appState(services.context())->setTierIndex(3);
    services.context().save();
    services.reloadState();
    model.setConfirmReset(true);
    model.resetStats();

    EXPECT_FALSE(model.confirmReset());
    EXPECT_EQ(model.message(), "Stats reset.");
    EXPECT_EQ(services.tier(), 0);
    EXPECT_EQ(model.report()->skips, 0);
    EXPECT_EQ(model.compared()->overrides, 0);
    EXPECT_EQ(model.resetAt(), fixture.platform.clock.now());
    EXPECT_EQ(model.resetAtText(), "Stats reset on Mar 10, 2025");
    EXPECT_EQ(services.lastError(), std::nullopt);
}

TEST_F(StatsModelTest, AFailedResetShowsItsErrorKeepsTheDialogAndStoresNothingLater) {
    services.setLastError(QStringLiteral("older error"));
    model.setConfirmReset(true);
    services.context().failNextSave(StoreError::store(StoreError::injectedFailure, "The disk is full."));
    model.resetStats();

    EXPECT_EQ(services.lastError(), "The disk is full.");
    EXPECT_TRUE(model.confirmReset());
    EXPECT_EQ(model.message(), "");
    EXPECT_FALSE(services.context().hasChanges());
    EXPECT_EQ(model.report()->skips, 1);

    // A later save by anyone writes nothing of the reset.
    services.events().append(EventKind::appLaunched, std::nullopt, {}, fixture.at(9, 0));
    services.context().save();
    EXPECT_EQ(services.context().count(Event::schema()), 3);
    model.load();
    EXPECT_EQ(model.report()->skips, 1);
    EXPECT_FALSE(model.resetAt());
}

} // namespace
