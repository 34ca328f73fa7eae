/*
 * Drives ImportLoopModel without a view, through a scripted check that stands in for a real
 * validator. A test sets check.result, calls the model and then reads both the model's state and
 * what the script recorded. Together the tests separate what a check changes (attempts, problems,
 * summary, passed) from what loading a text clears, and from what typing or copying leaves alone.
 */
#include "ui/imports/ImportLoopModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Equal numbers give equal problems, so tests can compare whole lists by value.
ImportProblem problem(int n) {
    return {QStringLiteral("Reminder %1").arg(n), QStringLiteral("bad")};
}

// Numbered from 1, so problems(13) ends with "Reminder 13".
QList<ImportProblem> problems(int count) {
    QList<ImportProblem> list;
    for (int n = 1; n <= count; ++n)
        list.append(problem(n));
    return list;
}

// A check that answers with a fixed result and remembers what it was given.
struct ScriptedCheck {
    ImportLoopConfig::Result result;
    QStringList seen;
    QList<QList<ImportProblem>> fixedUp;

    // Both callbacks capture this, so the ScriptedCheck must stay where it is for as long as a
    // model holds the config. They read result when called, which lets a test change the answer
    // between checks without setting the config again.
    ImportLoopConfig config() {
        ImportLoopConfig config;
        config.prompt = QStringLiteral("Write me a file");
        config.dropName = QStringLiteral("reminders.json");
        config.validate = [this](const QString& text) {
            seen.append(text);
            return result;
        };
        config.fixup = [this](const QList<ImportProblem>& list) {
            fixedUp.append(list);
            return QStringLiteral("fix %1").arg(list.size());
        };
        return config;
    }
};

class ImportLoopModelTest : public ::testing::Test {
protected:
    // check is declared before model, so it is already built when its config is taken here, and it
    // outlives the model whose callbacks point to it.
    ImportLoopModelTest() { model.setConfig(check.config()); }

    ScriptedCheck check;
    ImportLoopModel model;
};

TEST_F(ImportLoopModelTest, StartsEmptyAndUnchecked) {
    EXPECT_EQ(model.pasted(), QString());
    EXPECT_EQ(model.attempts(), 0);
    EXPECT_FALSE(model.problems().has_value());
    EXPECT_EQ(model.summary(), QString());
    EXPECT_FALSE(model.passed());
    EXPECT_FALSE(model.note().has_value());
    // Before the first check the label is a single space, not an empty string.
    EXPECT_EQ(model.attemptLabel(), QStringLiteral(" "));
    EXPECT_FALSE(model.showsProblems());
}

TEST_F(ImportLoopModelTest, ChecksCountAttemptsAndStoreTheResultAsItComes) {
    // The fields are the problems, the summary and whether the text passed, in that order.
    check.result = {{problem(1)}, QStringLiteral("1 reminder"), false};
    EXPECT_FALSE(model.check());
    EXPECT_EQ(check.seen, QStringList{QString()}); // an empty text is checked too
    EXPECT_FALSE(model.check());
    EXPECT_EQ(model.attempts(), 2);
    EXPECT_EQ(model.problems(), QList<ImportProblem>{problem(1)});
    EXPECT_EQ(model.summary(), QStringLiteral("1 reminder"));
    // The label names the attempt to come: after two checks it reads "Attempt 3".
    EXPECT_EQ(model.attemptLabel(), QStringLiteral("Attempt 3"));
    EXPECT_TRUE(model.showsProblems());

    // A pass with problems keeps them, and hides the problem card.
    check.result = {{problem(2)}, QString(), true};
    EXPECT_TRUE(model.check());
    EXPECT_TRUE(model.passed());
    EXPECT_EQ(model.problems(), QList<ImportProblem>{problem(2)});
    // Problems are still stored here, so it is the pass that keeps the card hidden.
    EXPECT_FALSE(model.showsProblems());
}

TEST_F(ImportLoopModelTest, NewTextClearsTheCheckButTypingDoesNot) {
    check.result = {{}, QStringLiteral("ok"), true};
    model.check();
    model.setPasted(QStringLiteral("{ }x"));
    EXPECT_TRUE(model.passed());
    // An empty list means checked with nothing found, unlike the missing value that stands for no
    // check.
    EXPECT_EQ(model.problems(), QList<ImportProblem>{});

    model.copyPrompt();
    check.result = {{problem(1)}, QStringLiteral("sum"), false};
    model.check();
    model.loadText(QStringLiteral("{\"version\": 1}"));
    EXPECT_EQ(model.pasted(), QStringLiteral("{\"version\": 1}"));
    EXPECT_FALSE(model.problems().has_value());
    EXPECT_FALSE(model.passed());
    // Loading clears only the problems and the pass. The count of the two checks, the last summary
    // and the copy note all stay.
    EXPECT_EQ(model.attempts(), 2);
    EXPECT_EQ(model.summary(), QStringLiteral("sum"));
    EXPECT_EQ(model.note(), ImportLoopModel::promptCopiedNote);
}

TEST_F(ImportLoopModelTest, NotifiesOnlyOnChange) {
    QSignalSpy pasted(&model, &ImportLoopModel::pastedChanged);
    QSignalSpy problemsSpy(&model, &ImportLoopModel::problemsChanged);
    QSignalSpy passed(&model, &ImportLoopModel::passedChanged);
    model.setPasted(QStringLiteral("a"));
    model.setPasted(QStringLiteral("a"));
    // Setting the same text a second time emits nothing.
    EXPECT_EQ(pasted.count(), 1);
    check.result = {{}, QString(), false};
    model.check(); // none -> empty list is a change
    // The second check gives the same empty list, so problemsChanged stays at one. passed was
    // false from the start and never flips, so its spy stays at zero.
    model.check();
    EXPECT_EQ(problemsSpy.count(), 1);
    EXPECT_EQ(passed.count(), 0);
}

TEST_F(ImportLoopModelTest, ListsTwelveProblemsAndCountsTheRest) {
    struct Case {
        int count;
        qsizetype shown;
        QString countText;
        QString more;
    };
    // The cases meet at the limit of twelve: 12 problems are all shown with no remainder text,
    // while 13 show 12 and leave "and 1 more". The singular is used for exactly one, not for zero.
    const QList<Case> cases{
        {0, 0, QStringLiteral("0 problems found"), QString()},
        {1, 1, QStringLiteral("1 problem found"), QString()},
        {2, 2, QStringLiteral("2 problems found"), QString()},
        {12, 12, QStringLiteral("12 problems found"), QString()},
        {13, 12, QStringLiteral("13 problems found"),
         QStringLiteral("and 1 more \u00B7 the fix-up prompt lists them all")},
    };
    for (const Case& c : cases) {
        check.result = {problems(c.count), QString(), false};
        model.check();
        // A failed check shows the card even with no problems, so its visibility depends on the
        // failure and not on the size of the list.
        EXPECT_TRUE(model.showsProblems()) << c.count;
        EXPECT_EQ(model.shownProblems().size(), c.shown) << c.count;
        EXPECT_EQ(model.problemCountText(), c.countText);
        EXPECT_EQ(model.moreProblemsText(), c.more);
    }
    // The fix-up prompt gets all thirteen.
    model.copyFixupPrompt();
    // The checks in the loop never asked for a fix-up, so the single call comes from the copy. It
    // receives the list of the last case.
    ASSERT_EQ(check.fixedUp.size(), 1);
    EXPECT_EQ(check.fixedUp.first(), problems(13));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("fix 13"));
    EXPECT_EQ(model.note(), ImportLoopModel::fixupCopiedNote);
}

TEST_F(ImportLoopModelTest, CopiesThePromptAndKeepsTheNoteThroughChecks) {
    model.copyPrompt();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Write me a file"));
    check.result = {{problem(1)}, QString(), false};
    model.check();
    EXPECT_EQ(model.note(), ImportLoopModel::promptCopiedNote);
}

TEST_F(ImportLoopModelTest, LoadsTheFirstDroppedFileAndIgnoresUnreadableOnes) {
    QTemporaryDir dir;
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        // The file closes when it goes out of scope, so its bytes are written out before the URL
        // is used.
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    };
    const QUrl first = write(QStringLiteral("a.json"), "{\"first\": true}");
    const QUrl second = write(QStringLiteral("b.json"), "{\"second\": true}");
    // The length of 7 is given because the last byte is a zero, which a length taken from the C
    // string would drop.
    const QUrl binary = write(QStringLiteral("c.png"), QByteArray("\x89PNG\xff\xfe\x00", 7));

    check.result = {{problem(1)}, QString(), false};
    // Leaves a problem in the model, so that the later look at problems() shows that the drop
    // cleared it.
    model.check();
    // A drop without a local file is refused by the return value, and no read is waited for.
    EXPECT_FALSE(model.loadDroppedFiles({QUrl(QStringLiteral("https://example.org/x.json"))}));
    EXPECT_TRUE(model.loadDroppedFiles({first, second}));
    // Reading finishes later through the event loop, so the text may be looked at only once
    // reading() is false.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !model.reading(); }));
    EXPECT_EQ(model.pasted(), QStringLiteral("{\"first\": true}"));
    EXPECT_FALSE(model.problems().has_value());

    model.loadFile(binary);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !model.reading(); }));
    model.loadFile(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.json"))));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !model.reading(); }));
    // Neither the binary file nor the missing one replaced the text that was loaded before.
    EXPECT_EQ(model.pasted(), QStringLiteral("{\"first\": true}"));
}

} // namespace
