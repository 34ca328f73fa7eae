/*
 * Plays scripted sequences of Esc key events into a fresh EscHoldKeys and checks whether a hold is
 * in progress at the end and when it began. A table supplies the sequences, heldWithRepeats builds
 * the long auto-repeat runs that several cases extend, and feed turns each event into one call.
 * Only the final state is compared, so a sequence has to stop at the moment it wants to prove.
 */
#include "lock/EscHoldKeys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const QDateTime t(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC);

QDateTime after(double seconds) {
    return t.addMSecs(qint64(seconds * 1000));
}

// One key event as a desktop reports it: at `seconds` into the test, with the
// server's stamp (the same milliseconds, offset as the X server's are).
struct Key {
    enum Type { press, release, completed, cancel } type;
    double seconds;
    bool autoRepeat = false;
    // A case that passes 0 here means an unknown stamp. The default cannot produce 0 for times
    // from 0 s on, because feed adds an offset of 400000.
    std::optional<quint64> stamp = std::nullopt; // default: from `seconds`
};

struct Case {
    std::string name;
    std::vector<Key> keys;
    std::optional<double> heldSince; // none: no hold in progress at the end
};

void feed(EscHoldKeys& hold, const Key& key) {
    // Events with equal `seconds` get equal stamps, which is how a case says that two reports
    // belong together: both releases at 3 s carry 403000.
    const quint64 stamp = key.stamp.value_or(quint64(400'000 + key.seconds * 1000));
    switch (key.type) {
    case Key::press:
        hold.pressed(stamp, key.autoRepeat, after(key.seconds));
        break;
    case Key::release:
        hold.released(stamp, key.autoRepeat);
        break;
    case Key::completed:
        hold.completed();
        break;
    case Key::cancel:
        hold.cancel();
        break;
    }
}

// Held from 0 s, repeating from 0.66 s every 0.04 s until `until`, in the
// manner of `pairs` (release and press with one stamp, flagged or not) or
// as presses alone.
enum class Repeats { flaggedPairs, unflaggedPairs, presses };
std::vector<Key> heldWithRepeats(Repeats repeats, double until) {
    std::vector<Key> keys{{Key::press, 0}};
    // Both halves of a pair use the same `at`, so rounding in the repeated addition cannot give
    // them different stamps. With `until` at 2 the last repeat falls at about 1.98 s, so a release
    // at 2.1 s matches no repeat.
    for (double at = 0.66; at < until; at += 0.04) {
        if (repeats != Repeats::presses)
            keys.push_back({Key::release, at, repeats == Repeats::flaggedPairs});
        // This test is also true for presses alone, so the flag is set here and has to be cleared
        // again below.
        keys.push_back({Key::press, at, repeats != Repeats::unflaggedPairs});
        if (repeats == Repeats::presses)
            keys.back().autoRepeat = false; // detectable auto-repeat, unflagged
    }
    return keys;
}

} // namespace

TEST(EscHoldKeysTest, RepeatsNeitherRestartNorEndAHoldAndRealKeysDo) {
    // Takes the keys by value, so the extra events go onto a copy.
    const auto with = [](std::vector<Key> keys, std::initializer_list<Key> more) {
        keys.insert(keys.end(), more);
        return keys;
    };
    const std::vector<Case> cases{
        {"pairs the toolkit flags", heldWithRepeats(Repeats::flaggedPairs, 6), 0.0},
        {"pairs the toolkit missed", heldWithRepeats(Repeats::unflaggedPairs, 6), 0.0},
        {"presses alone", heldWithRepeats(Repeats::presses, 6), 0.0},
        {"a real release ends it",
         with(heldWithRepeats(Repeats::unflaggedPairs, 2), {{Key::release, 2.1}}), std::nullopt},
        {"a new press after a real release starts again",
         with(heldWithRepeats(Repeats::unflaggedPairs, 2), {{Key::release, 2.1}, {Key::press, 2.5}}),
         2.5},
        {"the same events from two sources count once",
         {{Key::press, 0}, {Key::press, 0}, {Key::release, 3}, {Key::release, 3}, {Key::press, 3.5}},
         3.5},
        {"after a completed hold the held key starts nothing",
         with(heldWithRepeats(Repeats::presses, 5),
              {{Key::completed, 5}, {Key::press, 5.04}, {Key::release, 5.08}, {Key::press, 5.08},
               {Key::release, 5.12, true}, {Key::press, 5.12, true}}),
         std::nullopt},
        {"after a completed hold a new press starts one",
         {{Key::press, 0}, {Key::completed, 5}, {Key::release, 5.5}, {Key::press, 6}}, 6.0},
        {"a fresh press read as a repeat by one source and not by the other",
         {{Key::press, 0, true}, {Key::press, 0, false}}, 0.0},
        {"the same the other way round",
         {{Key::press, 0, false}, {Key::press, 0, true}}, 0.0},
        {"a repeat's second report does not start a hold after a completed one",
         {{Key::press, 0}, {Key::completed, 5}, {Key::press, 5.04, true}, {Key::press, 5.04}},
         std::nullopt},
        {"unknown stamps never pair",
         {{Key::press, 0, false, 0}, {Key::release, 2, false, 0}, {Key::press, 3, false, 0}}, 3.0},
        {"a cancel forgets the key that was down",
         {{Key::press, 0}, {Key::cancel, 1}, {Key::press, 2}}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that a key left down by one sequence cannot affect the
        // next.
        EscHoldKeys hold;
        for (const Key& key : c.keys)
            feed(hold, key);
        EXPECT_EQ(hold.isHolding(), c.heldSince.has_value());
        // Without a hold there is no start time to compare, and dereferencing the empty optional
        // would be undefined.
        if (c.heldSince) {
            EXPECT_EQ(hold.tracker().pressedAt, after(*c.heldSince));
        }
    }
}
