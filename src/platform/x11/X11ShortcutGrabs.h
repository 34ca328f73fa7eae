#pragma once

#include "platform/x11/X11ShortcutKeys.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <xcb/xcb.h>

class X11Connection;

// The desktop's escape shortcuts taken away while other applications keep the
// keyboard (a work block's lockdown): passive grabs on the root of each
// combination, with every combination of Caps Lock, Num Lock and Scroll Lock,
// so the key reaches Tessilor (which drops it) instead of the window manager.
// The key events arrive on Tessilor's connection and are never read.
//
// A combination another client holds already (often the window manager's own
// Alt+Tab) cannot be taken: it is reported by failed(), never hidden. Keys the
// X server acts on itself (Ctrl+Alt+F1 and friends switching virtual
// terminals, Ctrl+Alt+Backspace) are beyond any client.
class X11ShortcutGrabs {
public:
    // Which shortcuts, by what they would let the user do.
    enum Group : unsigned {
        switching = 1,  // switch applications, workspaces, overviews; close, minimise
        forceQuit = 2,  // kill a window (KDE's Ctrl+Alt+Esc)
        sessionEnd = 4, // the log-out dialog and the power keys
        allGroups = switching | forceQuit | sessionEnd,
    };

    explicit X11ShortcutGrabs(X11Connection& connection);
    ~X11ShortcutGrabs();
    X11ShortcutGrabs(const X11ShortcutGrabs&) = delete;
    X11ShortcutGrabs& operator=(const X11ShortcutGrabs&) = delete;

    // Holds the combinations of `groups` and no others; 0 lets all go.
    void setGroups(unsigned groups);
    unsigned groups() const { return groups_; }
    // The combinations of the groups held that another client holds, by name
    // ("Alt+Tab"), in table order. Combinations whose keys this keyboard lacks
    // are neither held nor failed.
    const QStringList& failed() const { return failed_; }
    // The names of every combination of `groups`, in table order.
    static QStringList combinationNames(unsigned groups = allGroups);
    // Which modifier bits Alt and Super have on the keyboard now, for
    // X11ShortcutKeys; the usual Mod1 and Mod4 when the map does not say.
    static X11ShortcutKeys::ModifierBits modifierBits(X11Connection& connection);

private:
    struct Grab {
        xcb_keycode_t keycode;
        uint16_t modifiers;
    };

    void grabAll();
    void releaseAll();

    X11Connection& connection_;
    unsigned groups_ = 0;
    QList<Grab> held_;
    QStringList failed_;
    QSet<QString> reported_; // the failures written to the log already
    int listener_ = 0;
};
