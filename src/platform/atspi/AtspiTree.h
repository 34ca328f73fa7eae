#pragma once

#include "platform/FrontTabReading.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <bitset>
#include <optional>

// The parts of the accessibility tree (AT-SPI) a tab reading looks at, and the
// rules that pick from them. Nothing here talks to the bus.

// An accessible object: the bus connection that serves it and its path.
struct AtspiRef {
    QString bus;
    QString path;

    friend bool operator==(const AtspiRef&, const AtspiRef&) = default;
};

// The AtspiRole and AtspiStateType numbers the rules use.
namespace AtspiRole {
constexpr quint32 frame = 23;
constexpr quint32 menu = 33;
constexpr quint32 menuBar = 34;
constexpr quint32 pageTab = 37;
constexpr quint32 popupMenu = 41;
constexpr quint32 propertyPage = 49;
constexpr quint32 toolBar = 63;
constexpr quint32 documentWeb = 95;
} // namespace AtspiRole

// The AtspiRelationType numbers the rules use.
namespace AtspiRelation {
constexpr quint32 labelledBy = 2;
} // namespace AtspiRelation

namespace AtspiState {
constexpr int active = 1;
constexpr int defunct = 6;
constexpr int selected = 23;
constexpr int showing = 25;
constexpr int managesDescendants = 31;
} // namespace AtspiState

// A state set as GetState gives it: two 32-bit words, the low one first.
class AtspiStates {
public:
    AtspiStates() = default;
    static AtspiStates fromWords(const QList<quint32>& words);
    static AtspiStates of(std::initializer_list<int> states);

    bool has(int state) const { return state >= 0 && state < 64 && bits_.test(size_t(state)); }
    QList<quint32> words() const;

    friend bool operator==(const AtspiStates&, const AtspiStates&) = default;

private:
    std::bitset<64> bits_;
};

// A window as the window system shows it: its client area on the root, in
// device pixels, and its title.
struct AtspiWindowLook {
    QRect bounds;
    QString title;
};

// What is known of one of the browser's windows in the accessibility tree
// when it is matched against the window in front; the name is asked only when
// the place leaves a doubt.
struct AtspiWindowFacts {
    std::optional<QRect> extents; // on the screen, in device pixels
    std::optional<QString> name;
    bool active = false;
};

// What the search learns of a node before deciding about it.
struct AtspiNodeFacts {
    quint32 role = 0;
    AtspiStates states;
};

namespace AtspiRules {

// What the search does with a node below the window.
enum class Verdict {
    document, // a page: the front tab's, unless it is the browser's own interface
    descend,  // ask for its children
    tabPanel, // a tab's panel: ask for its children only if its tab is selected
    skip,     // neither it nor anything below it can be the front tab's page
};

// The first page found is the front tab's; its own frames lie inside it and
// are never reached. No tab that is not selected holds it, nor the panel of
// such a tab (Firefox keeps every tab's page in a panel labelled by its tab),
// nor menus and tool bars, nor a container that asks not to have its children
// listed. With `showingOnly`, nothing hidden holds it either: a background
// tab's page is not showing, but neither is the front tab's page while another
// window covers it wholly, so a search that finds nothing showing looks again
// without that rule.
Verdict verdict(const AtspiNodeFacts& node, bool showingOnly = true);

// Which of a browser's windows in the accessibility tree is the window the
// window system has in front, best first; empty when none is. Chromium marks
// none of its windows active, so the window is known by its place: the one
// whose extents lie where the window does (within a few pixels). Where that
// leaves a doubt (two maximised windows share their place, or no window lies
// there), by its name: the title itself, else the title followed by more
// (Chromium names an incognito window's frame "<title> (Incognito)"). Among
// windows still alike, the active ones come first. With no window in place
// and no name like the title, none is the one.
QList<qsizetype> frontWindows(const QList<AtspiWindowFacts>& windows, const AtspiWindowLook& look);

// The windows whose names frontWindows() needs, where the place alone does
// not single one out: those in place, or all when none is; no names when the
// title is empty.
QList<qsizetype> windowsToName(const QList<AtspiWindowFacts>& windows, const AtspiWindowLook& look);

// Whether the tab that labels a panel is the selected one.
bool isSelectedTab(const AtspiNodeFacts& labellingNode);

// Pages of the browser's own interface rather than of a tab: the Chromium
// family draws its address bar's suggestions, side panels and bubbles as web
// pages at chrome://….top-chrome addresses.
bool isBrowserInterface(const QUrl& address);

// Whether an accessible application's name is that of the browser: equal,
// ignoring case and everything but letters and digits, to one of `names`
// ("Google Chrome" is google-chrome). Used only where the process cannot tell.
bool nameMatches(const QString& accessibleName, const QStringList& names);

// The reading made of a document's address attribute: an absolute address,
// else `unrecognisedAddress`; an empty text is `noAddress`.
TabReading readingOfAddress(const QString& text);

} // namespace AtspiRules
