#pragma once

#include <QSet>

class QKeyEvent;

// Chords with Alt, Super (the key KDE calls Meta), Meta or Hyper belong to
// the desktop (Alt+Space, Alt+`, Super+D and the like): on the lock they type
// nothing and pick nothing. AltGr, which types characters, is no Alt. Qt on
// X11 reports Super and Hyper as the Meta modifier when they sit on Mod4, as
// the usual keymaps put them; a Meta key on Alt's modifier, or a Hyper key on
// Mod3, shows only as its own key press, so those keys are followed while
// they are held.
class DesktopChords {
public:
    // Follows one key event of the lock's windows. True for a press made with
    // such a key held; those keys' own presses and every release are no chords.
    bool isChord(const QKeyEvent& event);
    // A key let go where the lock does not see it would stay held: the lock
    // forgets them when its window loses the keyboard.
    void forget() { held_.clear(); }

private:
    // Scan codes; a synthetic event without one is named by its key.
    QSet<quint32> held_;
};
