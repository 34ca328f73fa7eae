#pragma once

#include <QtGlobal>

// How the card table shares its width between the prompt and the answers
// columns. The other columns, their gaps and the row's insets take 376
// points; the rest, the room, goes to the two text columns.
namespace CardColumns {

constexpr qreal fixedWidth = 376;
constexpr qreal promptMinimum = 160;
constexpr qreal answersMinimum = 200;
// The answers column's title, "Accepted answers", whole.
constexpr qreal answersTitle = 140;

// The prompt column's width in `room`; the answers take the rest. When both
// widest texts fit, the prompt gets what it needs (160 when there is room for
// that too); otherwise the answers keep what they need up to half the room
// (at least 200 of it), never less than their title, and the prompt takes the
// rest, at least 160. A room below both
// minimums is shared in their ratio, so no row runs past the table. A list
// whose prompt column starts wider gives its own `promptLeast` for 160.
qreal promptWidth(qreal room, qreal promptNeed, qreal answersNeed,
                  qreal promptLeast = promptMinimum);

} // namespace CardColumns
