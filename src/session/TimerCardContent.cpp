/*
 * Works out the timer card from one run at one instant and keeps no state. content() leaves
 * Card::none when there is no session or the block index is out of range, then chooses between two
 * cards: the last seconds of a rest give the end-of-rest card and return early, anything else
 * fills the block card. That early return leaves the clock, action and strip at their defaults.
 */
#include "session/TimerCardContent.h"

#include <cmath>

namespace TimerCard {

namespace {

const QString red = QStringLiteral("#ba4949");
const QString teal = QStringLiteral("#38858a");
const QString blue = QStringLiteral("#397097");
const QString slate = QStringLiteral("#4A5568");

// Empty parts are left out before joining, so no separator is left dangling; the minutes are
// always there, so the line is never empty.
QString upNextDetail(const SessionBlock& next) {
    QStringList parts;
    if (!next.activity.isEmpty())
        parts << next.activity;
    parts << QString::number(next.minutes) + QStringLiteral(" min");
    if (next.notes && !next.notes->isEmpty())
        parts << *next.notes;
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace

QString blockAccent(const SessionBlock& block) {
    if (block.kind == BlockKind::work)
        return red;
    return block.minutes < 15 ? teal : blue;
}

TimerCardContent content(const std::optional<SessionEngine::Current>& current,
                         const QDateTime& now, const QList<QString>& apps,
                         const SessionText::TimeWriter& writeTime) {
    TimerCardContent c;
    if (!current)
        return c;
    const SessionRun& run = current->run;
    // at() below needs an index inside the list.
    if (run.blockIndex < 0 || run.blockIndex >= run.blocks.size())
        return c;
    const SessionBlock& block = run.blocks.at(run.blockIndex);
    const double remaining = run.remainingSeconds(now);
    const auto next = run.nextBlock();
    c.paused = run.phase.kind == SessionRun::Phase::Kind::paused;
    c.isWork = block.kind == BlockKind::work;
    // The same boundary as in blockAccent(): 14 minutes is short and teal, 15 is long and blue.
    // Change both together.
    c.kind = c.isWork ? TimerCardContent::Kind::work
                      : (block.minutes > 14 ? TimerCardContent::Kind::longRest
                                            : TimerCardContent::Kind::shortRest);

    if (!c.isWork && remaining <= endOfRestSeconds && run.isActive()) {
        c.card = TimerCardContent::Card::endOfRest;
        c.colour = blockAccent(block);
        // With 11.2 seconds left the ring is 1 - 11.2 / 30, about 0.63 full, and the number beside
        // it rounds up to 12.
        c.ringProgress = 1 - remaining / endOfRestSeconds;
        c.ringSeconds = qint64(std::ceil(remaining));
        c.upNextTitle = next ? next->label : QStringLiteral("Session complete");
        if (next)
            c.upNextDetail = upNextDetail(*next);
        c.hint = next && next->kind == BlockKind::work
                     ? QStringLiteral("Save your work now. The lock returns at 0.")
                     : QStringLiteral("Almost there.");
        return c;
    }

    c.card = TimerCardContent::Card::block;
    c.colour = c.paused ? slate : blockAccent(block);
    c.clock = SessionText::clock(remaining);
    c.title = SessionText::blockTitle(block);
    c.context = c.isWork ? SessionText::blockProgress(block.index, run.blocks.size(),
                                                      run.expectedEnd(now), writeTime)
                         : SessionText::nextBlock(next);
    if (c.paused && run.phase.until)
        c.pauseLine = QStringLiteral("Paused until ") + writeTime(*run.phase.until);
    if (c.isWork) {
        c.notes = block.notes.value_or(QString()).trimmed();
        c.apps = apps;
        c.sites = block.allowedSites;
    }
    // Rest is tested before the pause, so a paused rest still offers the skip and not RESUME.
    if (!c.isWork) {
        c.actionLabel = QStringLiteral("SKIP REST");
        c.action = TimerCardContent::Action::skipRest;
    } else if (c.paused) {
        c.actionLabel = QStringLiteral("RESUME");
        c.action = TimerCardContent::Action::resume;
    } else {
        c.actionLabel = QStringLiteral("PAUSE");
        c.action = TimerCardContent::Action::pause;
    }
    qint64 total = 0;
    for (const SessionBlock& b : run.blocks) {
        total += b.minutes;
        // Relies on each block's index matching its place in the list: with blockIndex 2, blocks 0
        // and 1 are done and 2 is current.
        c.strip.append({b.kind == BlockKind::work ? b.label : QStringLiteral(" "), b.minutes,
                        b.index < run.blockIndex, b.index == run.blockIndex});
    }
    c.stripTotal = total < 2 ? 1 : total;
    return c;
}

} // namespace TimerCard
