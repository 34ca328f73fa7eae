#include "platform/x11/X11ShortcutKeys.h"
#include "platform/SwallowedShortcuts.h"

#include <gtest/gtest.h>

namespace {

namespace Keysym = X11ShortcutKeys::Keysym;
using X11ShortcutKeys::ModifierBits;

constexpr quint16 shift = XCB_MOD_MASK_SHIFT;
constexpr quint16 capsLock = XCB_MOD_MASK_LOCK;
constexpr quint16 control = XCB_MOD_MASK_CONTROL;
constexpr quint16 alt = XCB_MOD_MASK_1;
constexpr quint16 numLock = XCB_MOD_MASK_2;
constexpr quint16 mod3 = XCB_MOD_MASK_3;
constexpr quint16 super = XCB_MOD_MASK_4;

TEST(X11ShortcutKeys, ModifiersMapToPortableFlagsAndLockModifiersDrop) {
    EXPECT_EQ(X11ShortcutKeys::portableFlags(shift | control | alt | super | capsLock | numLock),
              X11ShortcutKeys::Flag::shift | SwallowedShortcuts::Modifier::control |
                  X11ShortcutKeys::Flag::option | SwallowedShortcuts::Modifier::command);
    EXPECT_EQ(X11ShortcutKeys::portableFlags(capsLock | numLock), 0u);
    // A keyboard whose Super sits on Mod3: Mod4 then means nothing.
    EXPECT_EQ(X11ShortcutKeys::portableFlags(mod3, {alt, mod3}),
              SwallowedShortcuts::Modifier::command);
    EXPECT_EQ(X11ShortcutKeys::portableFlags(super, {alt, mod3}), 0u);
}

TEST(X11ShortcutKeys, TheSwallowedShortcutsDecideOnXKeys) {
    const ModifierBits standard;
    const ModifierBits superOnMod3{alt, mod3};
    const struct {
        const char* name;
        quint32 keysym;
        quint16 state;
        ModifierBits bits;
        bool swallowed;
    } cases[] = {
        {"Super+Tab", Keysym::tab, super, standard, true},
        // Shift turns Tab into ISO_Left_Tab; still the Tab key.
        {"Super+Shift+Tab", Keysym::isoLeftTab, super | shift, standard, true},
        {"Super+Space", Keysym::space, super, standard, true},
        {"Super+q", 'q', super, standard, true},
        {"Super+Shift+Q", 'Q', super | shift, standard, true},
        {"Super+h with Caps Lock and Num Lock on", 'H', super | capsLock | numLock, standard, true},
        {"Super+m", 'm', super, standard, true},
        {"Super on Mod3 with Tab", Keysym::tab, mod3, superOnMod3, true},
        {"Mod4 with Tab where Super is Mod3", Keysym::tab, super, superOnMod3, false},
        {"Tab", Keysym::tab, 0, standard, false},
        {"Alt+Tab (Option-Tab)", Keysym::tab, alt, standard, false},
        {"Num Lock with Tab", Keysym::tab, numLock, standard, false},
        {"q", 'q', 0, standard, false},
        {"Control+q", 'q', control, standard, false},
        {"Super+a", 'a', super, standard, false},

        {"Control+Left", Keysym::left, control, standard, true},
        {"Control+Alt+Right", Keysym::right, control | alt, standard, true},
        {"Control+Down", Keysym::down, control, standard, true},
        {"Control+Up with Num Lock on", Keysym::up, control | numLock, standard, true},
        {"Left", Keysym::left, 0, standard, false},
        {"Super+Left", Keysym::left, super, standard, false},

        {"F3", Keysym::f3, 0, standard, true},
        {"Shift+F4", Keysym::f4, shift, standard, true},
        {"overview key", Keysym::launchA, 0, standard, true},
        {"Alt+application grid key", Keysym::launchB, alt, standard, true},

        {"Esc", Keysym::escape, 0, standard, false},
        {"Super+Esc", Keysym::escape, super, standard, false},
        {"Control+Alt+Esc", Keysym::escape, control | alt, standard, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(X11ShortcutKeys::shouldSwallow(c.keysym, c.state, c.bits), c.swallowed) << c.name;
}

} // namespace
