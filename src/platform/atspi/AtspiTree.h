#pragma once

#include "platform/FrontTabReading.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <bitset>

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
constexpr quint32 toolBar = 63;
constexpr quint32 documentWeb = 95;
} // namespace AtspiRole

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

// What the search learns of a node before deciding about it.
struct AtspiNodeFacts {
    quint32 role = 0;
    AtspiStates states;
};

namespace AtspiRules {

// What the search does with a node below the active window.
enum class Verdict {
    document, // the front tab's page: the search ends here
    descend,  // ask for its children
    skip,     // neither it nor anything below it can be the front tab's page
};

// A page shown on screen is the front tab's; its own frames lie inside it and
// are never reached. Nothing hidden holds it (a background tab's page is not
// showing), nor a tab that is not selected, nor menus and tool bars, nor a
// container that asks not to have its children listed.
Verdict verdict(const AtspiNodeFacts& node);

// Whether an accessible application's name is that of the browser: equal,
// ignoring case and everything but letters and digits, to one of `names`
// ("Google Chrome" is google-chrome). Used only where the process cannot tell.
bool nameMatches(const QString& accessibleName, const QStringList& names);

// The reading made of a document's address attribute: an absolute address,
// else `unrecognisedAddress`; an empty text is `noAddress`.
TabReading readingOfAddress(const QString& text);

} // namespace AtspiRules
