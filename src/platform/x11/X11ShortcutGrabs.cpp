/*
 * Holds the desktop's shortcuts as passive key grabs on the root window, by group. setGroups()
 * drops the old grabs and calls grabAll(), which reads the server's keymap, turns each table row
 * into keycodes and modifier masks, and sorts the answers into held_ (to be released later) and
 * failed_ (names another client kept). A grab names a keycode, not a symbol, so a keyboard mapping
 * change makes the listener release and grab afresh. releaseAll() must come before each grabAll(),
 * which only appends to held_.
 */
#include "platform/x11/X11ShortcutGrabs.h"

#include "platform/x11/X11Connection.h"

#include <QDebug>
#include <QSet>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

// xcb allocates replies with malloc, so they are freed with free(), not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

namespace Keysym = X11ShortcutKeys::Keysym;

// Keysyms beyond those the portable table knows.
constexpr quint32 grave = 0x0060;
// Letters are given in lower case, as they stand on the unshifted level; a Latin-1 keysym equals
// its character code, so 0x64 is 'd'.
constexpr quint32 letterD = 0x0064;
constexpr quint32 f1 = 0xffbe;
constexpr quint32 f2 = 0xffbf;
constexpr quint32 deleteKey = 0xffff;
constexpr quint32 keypadDelete = 0xff9f;
constexpr quint32 superL = 0xffeb;
constexpr quint32 superR = 0xffec;
constexpr quint32 altL = 0xffe9;
constexpr quint32 altR = 0xffea;
constexpr quint32 metaL = 0xffe7;
constexpr quint32 numLock = 0xff7f;
constexpr quint32 scrollLock = 0xff14;
constexpr quint32 powerOff = 0x1008ff2a;
constexpr quint32 logOff = 0x1008ff61;

// The table's own modifier bits, not X's: which X bit Alt and Super have depends on the keyboard
// mapping, so xModifiers() translates them at grab time.
enum Modifier : unsigned { none = 0, shift = 1, ctrl = 2, alt = 4, super = 8 };

// One row may stand for several keys: each nonzero keysym is grabbed with the same modifiers, and
// a refusal of any of them reports the row's single name.
struct Combination {
    const char* name;
    unsigned group;
    std::array<quint32, 4> keysyms; // unused places are 0
    unsigned modifiers;
};

using G = X11ShortcutGrabs;
constexpr std::array<quint32, 4> arrows{Keysym::left, Keysym::right, Keysym::up, Keysym::down};

// The shortcuts Linux desktops (GNOME, KDE, Xfce, Cinnamon, openbox) use to
// switch away, close or minimise; Super with H, M, Q, Tab and Space too, the
// combinations a lock swallows. Plain Esc is never taken: the lock's Esc hold
// needs it.
const Combination combinations[] = {
    {"Alt+Tab", G::switching, {Keysym::tab}, alt},
    {"Alt+Shift+Tab", G::switching, {Keysym::tab}, alt | shift},
    {"Alt+`", G::switching, {grave}, alt},
    {"Ctrl+Alt+Tab", G::switching, {Keysym::tab}, ctrl | alt},
    {"Super", G::switching, {superL, superR}, none},
    {"Super+Tab", G::switching, {Keysym::tab}, super},
    {"Super+Space", G::switching, {Keysym::space}, super},
    {"Super+H", G::switching, {'h'}, super},
    {"Super+M", G::switching, {'m'}, super},
    {"Super+Q", G::switching, {'q'}, super},
    {"Super+D", G::switching, {letterD}, super},
    {"Super+arrow keys", G::switching, arrows, super},
    {"Super+Shift+arrow keys", G::switching, arrows, super | shift},
    {"Ctrl+Alt+arrow keys", G::switching, arrows, ctrl | alt},
    {"Ctrl+Alt+Shift+arrow keys", G::switching, arrows, ctrl | alt | shift},
    {"Alt+Shift+arrow keys", G::switching, arrows, alt | shift},
    {"Alt+F1", G::switching, {f1}, alt},
    {"Alt+F2", G::switching, {f2}, alt},
    {"Alt+F4", G::switching, {Keysym::f4}, alt},
    {"Alt+Space", G::switching, {Keysym::space}, alt},
    {"Overview key", G::switching, {Keysym::launchA}, none},
    {"Application grid key", G::switching, {Keysym::launchB}, none},
    {"Ctrl+Alt+Esc", G::forceQuit, {Keysym::escape}, ctrl | alt},
    {"Ctrl+Alt+Delete", G::sessionEnd, {deleteKey, keypadDelete}, ctrl | alt},
    {"Power key", G::sessionEnd, {powerOff}, none},
    {"Log-out key", G::sessionEnd, {logOff}, none},
};

// What grabAll() needs from the server's keyboard state, read anew each time. A numLock or
// scrollLock of 0 means no modifier carries that key.
struct Keymap {
    QHash<quint32, QList<xcb_keycode_t>> keycodes; // by keysym, group 1 only
    X11ShortcutKeys::ModifierBits bits;
    uint16_t numLock = 0;
    uint16_t scrollLock = 0;
};

Keymap readKeymap(xcb_connection_t* c) {
    Keymap keymap;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    // Keycodes in X run from 8 to 255 at the widest, so the count is at most 248 and fits the
    // request's single byte.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Both requests go out before either reply is awaited, which saves a round trip.
    const auto mappingCookie = xcb_get_keyboard_mapping(c, first, uint8_t(count));
    const auto modifiersCookie = xcb_get_modifier_mapping(c);
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(
        xcb_get_keyboard_mapping_reply(c, mappingCookie, nullptr));
    const Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(c, modifiersCookie, nullptr));
    if (mapping) {
        const int perKeycode = mapping->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        // The loop below checks each row against this length, so a reply shorter than asked for is
        // not read past its end.
        const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
        // The first group's two levels: what window managers bind to.
        for (int i = 0; perKeycode > 0 && i < count && (i + 1) * perKeycode <= length; ++i) {
            for (int level = 0; level < qMin(perKeycode, 2); ++level) {
                const xcb_keysym_t keysym = keysyms[i * perKeycode + level];
                if (keysym == 0)
                    continue;
                QList<xcb_keycode_t>& codes = keymap.keycodes[keysym];
                // A key with the same symbol on both levels is listed once; otherwise each of its
                // grabs would be sent and recorded twice.
                if (!codes.contains(xcb_keycode_t(first + i)))
                    codes.append(xcb_keycode_t(first + i));
            }
        }
    }
    bool altFound = false;
    bool superFound = false;
    if (modifiers) {
        const int perModifier = modifiers->keycodes_per_modifier;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        // value() gives an empty list for a keysym no key has, without adding an entry to the map
        // as operator[] would.
        const auto holds = [&keymap](xcb_keycode_t code, std::initializer_list<quint32> keysyms) {
            for (const quint32 keysym : keysyms) {
                if (keymap.keycodes.value(keysym).contains(code))
                    return true;
            }
            return false;
        };
        // Shift, Lock and Control are fixed; Mod1 to Mod5 depend on the layout.
        for (int modifier = 3; modifier < 8; ++modifier) {
            // Row 3 is Mod1, bit 0x08, and row 6 is Mod4, bit 0x40. The rows lie one after
            // another: with 4 keycodes per modifier, Mod1's are codes[12] to codes[15].
            const auto bit = uint16_t(1u << modifier);
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t code = codes[modifier * perModifier + k];
                // Rows are padded with 0 where a modifier has fewer keys than the widest one.
                if (code == 0)
                    continue;
                // The first modifier found wins, counting up from Mod1, so a second one that also
                // carries an Alt or Meta key does not replace it. The same holds for Super and the
                // two locks.
                if (!altFound && holds(code, {altL, altR, metaL})) {
                    keymap.bits.alt = bit;
                    altFound = true;
                }
                if (!superFound && holds(code, {superL, superR})) {
                    keymap.bits.super = bit;
                    superFound = true;
                }
                if (keymap.numLock == 0 && holds(code, {numLock}))
                    keymap.numLock = bit;
                if (keymap.scrollLock == 0 && holds(code, {scrollLock}))
                    keymap.scrollLock = bit;
            }
        }
    }
    return keymap;
}

uint16_t xModifiers(unsigned modifiers, const X11ShortcutKeys::ModifierBits& bits) {
    uint16_t mask = 0;
    if ((modifiers & shift) != 0)
        mask |= XCB_MOD_MASK_SHIFT;
    if ((modifiers & ctrl) != 0)
        mask |= XCB_MOD_MASK_CONTROL;
    if ((modifiers & alt) != 0)
        mask |= bits.alt;
    if ((modifiers & super) != 0)
        mask |= bits.super;
    return mask;
}

// Every combination of the lock modifiers that are on this keyboard, none included.
QList<uint16_t> lockVariants(const Keymap& keymap) {
    // A passive grab matches only the exact modifier state, so with Num Lock on a plain Alt+Tab
    // grab would not fire. Caps Lock has a fixed bit and is always in the list.
    QList<uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (const uint16_t lock : {keymap.numLock, keymap.scrollLock}) {
        if (lock != 0 && !locks.contains(lock))
            locks.append(lock);
    }
    QList<uint16_t> variants;
    // Each bit of subset picks one lock. With Caps Lock (0x02) and Num Lock on Mod2 (0x10) the
    // masks are 0, 0x02, 0x10 and 0x12; a third lock makes eight.
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        uint16_t mask = 0;
        for (qsizetype i = 0; i < locks.size(); ++i) {
            if ((subset & (1u << i)) != 0)
                mask |= locks[i];
        }
        variants.append(mask);
    }
    return variants;
}

} // namespace

X11ShortcutGrabs::X11ShortcutGrabs(X11Connection& connection) : connection_(connection) {
    listener_ = connection_.addListener([this](const xcb_generic_event_t& event) {
        // The top bit only marks events sent by another client, so it is masked off before the
        // type is compared. With no group wanted there is nothing to move.
        if ((event.response_type & 0x7f) != XCB_MAPPING_NOTIFY || groups_ == 0)
            return;
        const auto& notify = reinterpret_cast<const xcb_mapping_notify_event_t&>(event);
        // Another layout moves keys to other keycodes: grab them where they are now.
        if (notify.request == XCB_MAPPING_KEYBOARD || notify.request == XCB_MAPPING_MODIFIER) {
            // The old grabs must go first: held_ still has the keycodes they were made with, which
            // the new mapping can no longer tell.
            releaseAll();
            grabAll();
        }
    });
}

X11ShortcutGrabs::~X11ShortcutGrabs() {
    // The listener goes before the grabs, so a mapping change cannot call into this object once it
    // is being torn down.
    connection_.removeListener(listener_);
    releaseAll();
}

QStringList X11ShortcutGrabs::combinationNames(unsigned groups) {
    QStringList names;
    for (const Combination& combination : combinations) {
        if ((combination.group & groups) != 0)
            names.append(QString::fromUtf8(combination.name));
    }
    return names;
}

// Reads the mapping from the server on each call, so the answer follows the current layout at the
// cost of a round trip.
X11ShortcutKeys::ModifierBits X11ShortcutGrabs::modifierBits(X11Connection& connection) {
    return readKeymap(connection.xcb()).bits;
}

void X11ShortcutGrabs::setGroups(unsigned groups) {
    groups &= allGroups;
    // Asking for the same groups again does nothing, so combinations refused earlier are not tried
    // again until the groups or the mapping change.
    if (groups == groups_)
        return;
    releaseAll();
    groups_ = groups;
    grabAll();
}

void X11ShortcutGrabs::grabAll() {
    failed_.clear();
    if (groups_ == 0)
        return;
    xcb_connection_t* c = connection_.xcb();
    const Keymap keymap = readKeymap(c);
    const QList<uint16_t> locks = lockVariants(keymap);
    struct Pending {
        int combination;
        Grab grab;
        xcb_void_cookie_t cookie;
    };
    QList<Pending> pending;
    for (int index = 0; index < int(std::size(combinations)); ++index) {
        const Combination& combination = combinations[index];
        if ((combination.group & groups_) == 0)
            continue;
        const uint16_t modifiers = xModifiers(combination.modifiers, keymap.bits);
        for (const quint32 keysym : combination.keysyms) {
            if (keysym == 0)
                continue;
            // A keysym no key carries yields no keycodes, so its combination is neither held nor
            // reported as failed.
            for (const xcb_keycode_t keycode : keymap.keycodes.value(keysym)) {
                for (const uint16_t lock : locks) {
                    // With Alt on Mod1 (0x08) and the four lock masks above, Alt+Tab becomes 0x08,
                    // 0x0A, 0x18 and 0x1A on each Tab keycode.
                    const Grab grab{keycode, uint16_t(modifiers | lock)};
                    // The asynchronous modes keep keyboard and pointer events flowing when a grab
                    // fires; a synchronous one would freeze them until the client allowed them on.
                    pending.append({index, grab,
                                    xcb_grab_key_checked(c, 1, connection_.root(), grab.modifiers,
                                                         grab.keycode, XCB_GRAB_MODE_ASYNC,
                                                         XCB_GRAB_MODE_ASYNC)});
                }
            }
        }
    }
    // All sent before the first check: one round trip for the lot.
    QSet<int> refused;
    for (const Pending& p : std::as_const(pending)) {
        if (xcb_generic_error_t* error = xcb_request_check(c, p.cookie)) {
            // BadAccess: another client grabbed it first.
            std::free(error);
            // Kept by row, so four refused lock variants count as one. Variants of the same row
            // that did succeed still go into held_ and stay grabbed.
            refused.insert(p.combination);
        } else {
            held_.append(p.grab);
        }
    }
    // Walks the table rather than the set, which has no order, so the names come out in table
    // order.
    for (int index = 0; index < int(std::size(combinations)); ++index) {
        if (refused.contains(index))
            failed_.append(QString::fromUtf8(combinations[index].name));
    }
    // Each combination once: every lock and block meets the same holder.
    QStringList unreported;
    for (const QString& name : std::as_const(failed_)) {
        if (!reported_.contains(name))
            unreported.append(name);
    }
    if (!unreported.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "Shortcuts: another application holds %1; those keys still "
                                    "reach it")
                                    .arg(unreported.join(QStringLiteral(", ")));
    }
    // Names are remembered across calls: a combination refused again after a regrab is still in
    // failed_ but is not logged a second time.
    reported_.unite(QSet<QString>(unreported.cbegin(), unreported.cend()));
}

void X11ShortcutGrabs::releaseAll() {
    if (held_.isEmpty())
        return;
    xcb_connection_t* c = connection_.xcb();
    // An ungrab has to name the same keycode and modifiers as the grab, which is why the pairs are
    // stored instead of being worked out again.
    for (const Grab& grab : std::as_const(held_))
        xcb_ungrab_key(c, grab.keycode, connection_.root(), grab.modifiers);
    // xcb only queues requests, so without the flush the keys could stay grabbed until something
    // else is sent.
    xcb_flush(c);
    held_.clear();
}
