#include "model/Event.h"

#include "db/TempStore.h"

#include <gtest/gtest.h>

namespace {

QDateTime at(int hour, int minute = 0) {
    return QDateTime(QDate(2025, 3, 9), QTime(hour, minute), Qt::UTC);
}

Event* newEvent(EventKind kind, const QDateTime& when,
                const EventPayload& payload = EventPayload::none(),
                const std::optional<QString>& reason = std::nullopt) {
    return new Event(QUuid::createUuid(), when, kind, reason, payload);
}

} // namespace

TEST(EventRecordTest, ANewEventStoresTheKindsTextAndTheEncodedPayload) {
    const QUuid id = QUuid::createUuid();
    const Event event(id, at(14, 5), EventKind::statsReset, std::nullopt, EventPayload::none());
    EXPECT_EQ(event.id(), id);
    EXPECT_EQ(event.value(Event::fId).toString(), id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(event.timestamp(), at(14, 5));
    EXPECT_EQ(event.kindRaw(), "statsReset");
    EXPECT_EQ(event.kind(), EventKind::statsReset);
    EXPECT_EQ(event.payload(), QByteArray(R"({"none":{}})"));
    EXPECT_EQ(event.payloadValue(), EventPayload::none());
    EXPECT_FALSE(event.reason().has_value()); // absent, not ""

    const Event withReason(id, at(14, 5), EventKind::escHold, QString(), EventPayload::none());
    ASSERT_TRUE(withReason.reason().has_value());
    EXPECT_EQ(*withReason.reason(), "");

    const Event grace(id, at(14, 5), EventKind::sabbathGrace, std::nullopt,
                      EventPayload::minutes(15));
    EXPECT_EQ(grace.payload(), QByteArray(R"({"minutes":{"_0":15}})"));
}

TEST(EventRecordTest, KindTextThatNamesNoKindReadsAsNoKind) {
    Event event(QUuid::createUuid(), at(9), EventKind::statsReset, std::nullopt, {});
    for (const char* text : {"StatsReset", "statsreset", "", " statsReset", "statsReset "}) {
        event.setKindRaw(QString::fromLatin1(text));
        EXPECT_FALSE(event.kind().has_value()) << '"' << text << '"';
        EXPECT_EQ(event.kindRaw(), QString::fromLatin1(text)); // kept as stored
    }
    event.setKindRaw(QStringLiteral("deckImported"));
    EXPECT_EQ(event.kind(), EventKind::deckImported);
}

TEST(EventRecordTest, PayloadBytesThatDoNotDecodeReadAsNone) {
    Event event(QUuid::createUuid(), at(9), EventKind::sabbathGrace, std::nullopt,
                EventPayload::minutes(15));
    EXPECT_EQ(event.payloadValue(), EventPayload::minutes(15));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not json"), QByteArray(R"({"none":{},"minutes":{"_0":1}})"),
          QByteArray(R"({"minutes":{"0":1}})"), QByteArray("[]")}) {
        event.setPayload(bytes);
        EXPECT_EQ(event.payloadValue(), EventPayload::none()) << bytes.constData();
        EXPECT_EQ(event.payload(), bytes); // the stored bytes stay
    }
}

TEST(EventRecordTest, EventsSurviveARestartAndAreQueriedByTimeAndKind) {
    TempStore store({&Event::schema()});
    const QUuid answeredId = QUuid::createUuid();
    const EventPayload answered =
        EventPayload::cardAnswered(QStringLiteral("c/1"), QStringLiteral("bio"),
                                   ReviewResult::missed, 2500, ReviewContext::interrupt);
    {
        auto context = store.open();
        context->insert(
            new Event(answeredId, at(10), EventKind::cardAnswered, std::nullopt, answered));
        context->insert(newEvent(EventKind::escHold, at(9), {}, QStringLiteral("on a call")));
        context->insert(newEvent(EventKind::cardAnswered, at(8), answered));
        context->insert(newEvent(EventKind::appLaunched, at(11)));
        context->save();
    }
    auto context = store.open();
    const QList<Event*> found = context->fetch<Event>(
        FetchRequest()
            .where(QStringLiteral("kindRaw"), QStringLiteral("cardAnswered"))
            .where(QStringLiteral("timestamp"), FetchRequest::Op::greaterOrEqual, at(9))
            .sortedBy(QStringLiteral("timestamp")));
    ASSERT_EQ(found.size(), 1);
    const Event* event = found.front();
    EXPECT_EQ(event->id(), answeredId);
    EXPECT_EQ(event->timestamp(), at(10));
    EXPECT_EQ(event->kind(), EventKind::cardAnswered);
    EXPECT_FALSE(event->reason().has_value());
    EXPECT_EQ(event->payloadValue(), answered);

    const Event* skipped = context->fetchFirst<Event>(
        FetchRequest().where(QStringLiteral("kindRaw"), QStringLiteral("escHold")));
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->reason(), QStringLiteral("on a call"));
    EXPECT_EQ(context->count(Event::schema()), 4);
}

// Equal fields make two events, not one; only a repeated id is refused.
TEST(EventRecordTest, EventsAreIdentifiedByTheirIdNotTheirFields) {
    TempStore store({&Event::schema()});
    auto context = store.open();
    Event* first = newEvent(EventKind::statsReset, at(9));
    Event* second = newEvent(EventKind::statsReset, at(9));
    context->insert(first);
    context->insert(second);
    EXPECT_NE(first, second);
    EXPECT_NE(first->id(), second->id());
    context->save();
    EXPECT_EQ(store.open()->count(Event::schema()), 2);

    context->insert(new Event(first->id(), at(10), EventKind::appLaunched, std::nullopt, {}));
    try {
        context->save();
        FAIL() << "a repeated id was saved";
    } catch (const StoreError& error) {
        EXPECT_TRUE(error.is(StoreError::duplicateKey));
    }
}
