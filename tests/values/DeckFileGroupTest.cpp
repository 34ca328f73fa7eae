/*
 * Checks that a DeckFileGroup written as JSON bytes reads back equal, and that reading throws a
 * DecodingError when the label or the indices are absent or of the wrong type.
 */
#include "values/DeckFileGroup.h"

#include "core/DecodingError.h"
#include "core/JSONCoding.h"

#include <gtest/gtest.h>

namespace {

QJsonValue parse(const char* text) {
    return JSONCoding::decoder().parse(QByteArray(text));
}

} // namespace

TEST(DeckFileGroupTest, RoundTripsAndKeepsOrder) {
    // The indices are out of order on purpose, so sorting them on the way would fail.
    const DeckFileGroup groups[] = {
        {QStringLiteral("Midterm"), {3, 1, 2}},
        {QString(), {}},
    };
    for (const DeckFileGroup& group : groups) {
        const QByteArray bytes = JSONCoding::encoder().encode(group.toJson());
        EXPECT_EQ(DeckFileGroup::fromJson(JSONCoding::decoder().parse(bytes)), group);
        // Even the empty group writes both keys, since reading refuses an object that lacks
        // either.
        EXPECT_EQ(group.toJson().size(), 2);
    }
    EXPECT_NE((DeckFileGroup{QStringLiteral("A"), {1, 2}}),
              (DeckFileGroup{QStringLiteral("A"), {2, 1}}));
}

TEST(DeckFileGroupTest, RejectsMissingOrMistypedKeys) {
    // Elements are checked too: 1.5 and "1" are no indices.
    const char* cases[] = {
        R"({"unitIndices": [1]})",
        R"({"label": "Week 1"})",
        R"({"label": null, "unitIndices": [1]})",
        R"({"label": 1, "unitIndices": [1]})",
        R"({"label": "Week 1", "unitIndices": 1})",
        R"({"label": "Week 1", "unitIndices": [1.5]})",
        R"({"label": "Week 1", "unitIndices": ["1"]})",
        R"(["Week 1", [1]])",
    };
    for (const char* text : cases)
        EXPECT_THROW(DeckFileGroup::fromJson(parse(text)), DecodingError) << text;
}
