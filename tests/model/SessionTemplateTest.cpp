/*
 * Checks templates and the blocks they own: default values, the two-way link between them,
 * cascading deletion, ordering by index and storage. Tests build templates through the fixture's
 * context, change links or delete records, and look at the result in memory. Those concerned with
 * storage then save and open a second context to see what was written.
 */
#include "model/SessionTemplate.h"
#include "RecordTestSupport.h"
#include "model/Block.h"
#include "db/TempStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace RecordTestSupport;

namespace {

// Returns a bare pointer. The caller either links the block to a template or, for a block that
// stays unlinked, holds it in a unique_ptr.
Block* block(qint64 index, BlockKind kind = BlockKind::work,
             std::optional<QString> notes = std::nullopt) {
    return new Block(index, QStringLiteral("Block %1").arg(index), QStringLiteral("Reading"), kind,
                     25, std::move(notes), {QStringLiteral("com.apple.Safari")},
                     {QStringLiteral("*.wikipedia.org")});
}

// Reduces blocks to their index values, so lists can be compared across contexts, where the
// pointers differ.
QList<qint64> indexes(const QList<Block*>& blocks) {
    QList<qint64> result;
    for (const Block* b : blocks)
        result.append(b->index());
    return result;
}

class SessionTemplateTest : public ::testing::Test {
protected:
    TempStore store{{&SessionTemplate::schema(), &Block::schema()}};
    std::unique_ptr<ModelContext> context = store.open();

    // The template is inserted before its blocks are added, and blocks() keeps the order of
    // blockIndexes, which need be neither sorted nor distinct.
    SessionTemplate* templateWithBlocks(const QString& id, QList<qint64> blockIndexes) {
        auto* t = new SessionTemplate(id, QStringLiteral("Morning"));
        context->insert(t);
        for (qint64 index : blockIndexes)
            t->addBlock(block(index));
        return t;
    }
};

TEST_F(SessionTemplateTest, CreationStoresArgumentsAndStartsUnlinked) {
    SessionTemplate t(QStringLiteral("t1"), QStringLiteral("Deep work"));
    EXPECT_EQ(t.id(), "t1");
    EXPECT_EQ(t.name(), "Deep work");
    EXPECT_TRUE(t.blocks().isEmpty());

    std::unique_ptr<Block> rest(block(2, BlockKind::rest));
    EXPECT_EQ(rest->kindRaw(), "rest");
    EXPECT_EQ(rest->notes(), std::nullopt);
    EXPECT_EQ(rest->sessionTemplate(), nullptr);
    EXPECT_EQ(rest->index(), 2);
    EXPECT_EQ(rest->minutes(), 25);
    EXPECT_EQ(rest->allowedApps(), QStringList{"com.apple.Safari"});
    EXPECT_EQ(rest->allowedSites(), QStringList{"*.wikipedia.org"});

    std::unique_ptr<Block> work(block(0, BlockKind::work, QStringLiteral("no phone")));
    EXPECT_EQ(work->kindRaw(), "work");
    EXPECT_EQ(work->notes(), "no phone");
}

TEST_F(SessionTemplateTest, OnlyExactlyRestReadsAsRest) {
    // Reading a block's kind never fails: anything but the exact text "rest", including "Rest" and
    // " rest", counts as work. The JSON blocks of an override are stricter and reject an unknown
    // kind.
    const std::pair<const char*, BlockKind> cases[] = {
        {"rest", BlockKind::rest},  {"work", BlockKind::work}, {"Rest", BlockKind::work},
        {"REST", BlockKind::work},  {"", BlockKind::work},     {" rest", BlockKind::work},
        {"break", BlockKind::work},
    };
    std::unique_ptr<Block> b(block(0));
    for (const auto& [raw, kind] : cases) {
        b->setKindRaw(QString::fromUtf8(raw));
        EXPECT_EQ(b->kind(), kind) << raw;
    }
}

TEST_F(SessionTemplateTest, BothSidesOfTheLinkStayInStep) {
    SessionTemplate* a = templateWithBlocks(QStringLiteral("a"), {});
    SessionTemplate* b = templateWithBlocks(QStringLiteral("b"), {});
    // Attached after the setup, so the count covers just the addBlock call below.
    QSignalSpy aChanged(a, &Record::changed);

    Block* added = block(0);
    a->addBlock(added);
    EXPECT_EQ(added->sessionTemplate(), a);
    EXPECT_EQ(a->blocks(), QList<Block*>{added});
    EXPECT_EQ(aChanged.count(), 1); // views of the block list are told

    Block* linked = block(1);
    linked->setSessionTemplate(b);
    EXPECT_EQ(b->blocks(), QList<Block*>{linked});

    // Moving the block appends it behind the one already in a and empties b's list.
    linked->setSessionTemplate(a);
    EXPECT_EQ(a->blocks(), (QList<Block*>{added, linked}));
    EXPECT_TRUE(b->blocks().isEmpty());

    added->setSessionTemplate(nullptr);
    EXPECT_EQ(a->blocks(), QList<Block*>{linked});
}

TEST_F(SessionTemplateTest, LinkingBeforeInsertionInsertsBoth) {
    // Neither record is in a context when they are linked. Inserting the template must bring the
    // block along without listing it twice.
    auto* t = new SessionTemplate(QStringLiteral("t"), QStringLiteral("n"));
    Block* b = block(0);
    t->addBlock(b);
    EXPECT_EQ(t->blocks(), QList<Block*>{b});
    context->insert(t);
    EXPECT_TRUE(b->isInserted());
    EXPECT_EQ(t->blocks(), QList<Block*>{b});
}

TEST_F(SessionTemplateTest, DeletingATemplateDeletesItsBlocks) {
    SessionTemplate* t = templateWithBlocks(QStringLiteral("t"), {0, 1, 2});
    // Four blocks exist in all. The second template's block shares index 0 with a deleted one, so
    // the one left shows that deletion goes by link and not by index.
    templateWithBlocks(QStringLiteral("other"), {0});
    context->save();

    context->remove(t);
    // Counted before save(): a fetch already leaves out records whose removal is still pending.
    EXPECT_EQ(context->fetch<Block>().size(), 1);
    context->save();
    auto reopened = store.open();
    EXPECT_EQ(reopened->fetch<SessionTemplate>().size(), 1);
    EXPECT_EQ(reopened->fetch<Block>().size(), 1);
}

TEST_F(SessionTemplateTest, DeletingABlockKeepsTheTemplateAndTheOtherIndexes) {
    SessionTemplate* t = templateWithBlocks(QStringLiteral("t"), {0, 1, 2});
    context->save();

    // Removes the middle block. The others keep 0 and 2 and are not renumbered to 0 and 1, so code
    // must not treat an index as a position in the list.
    context->remove(t->sortedBlocks()[1]);
    EXPECT_EQ(indexes(t->sortedBlocks()), (QList<qint64>{0, 2}));
    context->save();
    auto reopened = store.open();
    SessionTemplate* stored = reopened->fetchFirst<SessionTemplate>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(indexes(stored->sortedBlocks()), (QList<qint64>{0, 2}));
}

TEST_F(SessionTemplateTest, DuplicateIndexesAreKeptAndSortedStably) {
    SessionTemplate* t = templateWithBlocks(QStringLiteral("t"), {3, 1, 1});
    EXPECT_EQ(indexes(t->sortedBlocks()), (QList<qint64>{1, 1, 3}));
    // Blocks were added as 3, 1, 1, so blocks()[1] is the first of the two with index 1. It must
    // come first after sorting, because equal indexes keep the order in which they were added.
    EXPECT_EQ(t->sortedBlocks()[0], t->blocks()[1]);
    context->save();
    auto reopened = store.open();
    EXPECT_EQ(indexes(reopened->fetchFirst<SessionTemplate>()->sortedBlocks()),
              (QList<qint64>{1, 1, 3}));
}

TEST_F(SessionTemplateTest, EveryFieldSurvivesASaveAndAReopen) {
    auto* t = new SessionTemplate(QStringLiteral("t1"), QStringLiteral("Evening"));
    context->insert(t);
    t->addBlock(block(0, BlockKind::work, QStringLiteral("phone away")));
    Block* rest = block(1, BlockKind::rest);
    // An emptied list must come back empty, and the missing notes must come back as nullopt.
    rest->setAllowedApps({});
    rest->setMinutes(-5); // kept as stored
    t->addBlock(rest);
    context->save();

    auto reopened = store.open();
    SessionTemplate* stored = reopened->fetchFirst<SessionTemplate>();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->id(), "t1");
    EXPECT_EQ(stored->name(), "Evening");
    const QList<Block*> blocks = stored->sortedBlocks();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0]->label(), "Block 0");
    EXPECT_EQ(blocks[0]->activity(), "Reading");
    EXPECT_EQ(blocks[0]->kind(), BlockKind::work);
    EXPECT_EQ(blocks[0]->notes(), "phone away");
    EXPECT_EQ(blocks[0]->allowedApps(), QStringList{"com.apple.Safari"});
    EXPECT_EQ(blocks[0]->allowedSites(), QStringList{"*.wikipedia.org"});
    EXPECT_EQ(blocks[0]->sessionTemplate(), stored);
    EXPECT_EQ(blocks[1]->kind(), BlockKind::rest);
    EXPECT_EQ(blocks[1]->notes(), std::nullopt);
    EXPECT_TRUE(blocks[1]->allowedApps().isEmpty());
    EXPECT_EQ(blocks[1]->minutes(), -5);
}

TEST_F(SessionTemplateTest, TemplateIdsAreUnique) {
    templateWithBlocks(QStringLiteral("t"), {});
    context->save();
    // A second template with the same id can be inserted; the clash shows up at save(), and the
    // store keeps the first one alone.
    templateWithBlocks(QStringLiteral("t"), {});
    expectDuplicateKeyOnSave(*context);
    EXPECT_EQ(store.open()->fetch<SessionTemplate>().size(), 1);
}

} // namespace
