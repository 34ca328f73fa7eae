/*
 * Checks, from one table of key codes and modifier flags, which key presses shouldSwallow drops
 * and which it lets through. Each row pairs a combination with the expected answer, and a single
 * loop feeds the rows to the function, so a new case needs only a new row. The rows cover Command
 * with a letter, Tab or Space, Control with an arrow, keys that are dropped under whatever flags
 * they come with here, and Esc, which passes under each set of flags tried.
 */
#include "platform/SwallowedShortcuts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace Key = SwallowedShortcuts::Key;

constexpr quint64 none = 0;
constexpr quint64 control = SwallowedShortcuts::Modifier::control;
constexpr quint64 command = SwallowedShortcuts::Modifier::command;
// Extra bits that must not change the answer: Command-Shift-Q is dropped like Command-Q, and
// Option-Tab passes like Tab alone.
constexpr quint64 shift = 0x20000;
constexpr quint64 option = 0x80000;
// All 64 bits set, so Command and Control are both held: 160 must still be dropped and Esc must
// still pass.
constexpr quint64 everything = ~quint64{0};

struct Case {
    const char* name;
    int key;
    quint64 flags;
    bool swallowed;
};

} // namespace

TEST(SwallowedShortcutsTest, DropsOnlyTheEscapeShortcuts) {
    const std::vector<Case> cases{
        {"Command-Tab", Key::tab, command, true},
        {"Command-Space", Key::space, command, true},
        {"Command-Q", Key::q, command, true},
        {"Command-H", Key::h, command, true},
        {"Command-M", Key::m, command, true},
        {"Command-Shift-Q", Key::q, command | shift, true},
        {"Tab", Key::tab, none, false},
        {"Space", Key::space, none, false},
        {"Q", Key::q, none, false},
        {"H", Key::h, none, false},
        {"M", Key::m, none, false},
        {"Option-Tab", Key::tab, option, false},
        {"Control-Q", Key::q, control, false},
        {"Command-A", 0, command, false},

        {"Control-Left", Key::leftArrow, control, true},
        {"Control-Right", Key::rightArrow, control, true},
        {"Control-Down", Key::downArrow, control, true},
        {"Control-Up", Key::upArrow, control, true},
        {"Control-Option-Left", Key::leftArrow, control | option, true},
        {"Left", Key::leftArrow, none, false},
        {"Up", Key::upArrow, none, false},
        {"Command-Left", Key::leftArrow, command, false},
        {"Control-A", 0, control, false},

        {"F3", Key::f3, none, true},
        {"F4", Key::f4, none, true},
        {"160", Key::code160, none, true},
        {"131", Key::code131, none, true},
        {"Command-Shift-F3", Key::f3, command | shift, true},
        {"Control-F4", Key::f4, control, true},
        {"160 with every flag", Key::code160, everything, true},
        {"Option-131", Key::code131, option, true},

        {"Esc", Key::esc, none, false},
        {"Command-Esc", Key::esc, command, false},
        {"Control-Esc", Key::esc, control, false},
        {"Esc with every flag", Key::esc, everything, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwallowedShortcuts::shouldSwallow(c.key, c.flags), c.swallowed) << c.name;
}
