#include "platform/atspi/AtspiTree.h"

#include <algorithm>
#include <cstdlib>

AtspiStates AtspiStates::fromWords(const QList<quint32>& words) {
    AtspiStates states;
    for (int word = 0; word < 2 && word < words.size(); ++word) {
        for (int bit = 0; bit < 32; ++bit) {
            if (words.at(word) & (quint32(1) << bit))
                states.bits_.set(size_t(word * 32 + bit));
        }
    }
    return states;
}

AtspiStates AtspiStates::of(std::initializer_list<int> states) {
    AtspiStates set;
    for (int state : states) {
        if (state >= 0 && state < 64)
            set.bits_.set(size_t(state));
    }
    return set;
}

QList<quint32> AtspiStates::words() const {
    const auto word = [this](int first) {
        quint32 value = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (bits_.test(size_t(first + bit)))
                value |= quint32(1) << bit;
        }
        return value;
    };
    return {word(0), word(32)};
}

namespace AtspiRules {

Verdict verdict(const AtspiNodeFacts& node, bool showingOnly) {
    const AtspiStates& s = node.states;
    if (s.has(AtspiState::defunct) || (showingOnly && !s.has(AtspiState::showing)))
        return Verdict::skip;
    switch (node.role) {
    case AtspiRole::documentWeb:
        return Verdict::document;
    case AtspiRole::propertyPage:
        return Verdict::tabPanel;
    case AtspiRole::menu:
    case AtspiRole::menuBar:
    case AtspiRole::popupMenu:
    case AtspiRole::toolBar:
        return Verdict::skip;
    case AtspiRole::pageTab:
        // A tab strip's tabs: only the selected one can hold the page (as
        // toolkit notebooks do); the others would only cost time.
        return s.has(AtspiState::selected) ? Verdict::descend : Verdict::skip;
    default:
        break;
    }
    return s.has(AtspiState::managesDescendants) ? Verdict::skip : Verdict::descend;
}

namespace {

// How far a window's extents may lie from its place: a maximised incognito
// window of Chromium tells a size a pixel short.
constexpr int kPlaceSlack = 4;

bool inPlace(const AtspiWindowFacts& window, const QRect& bounds) {
    if (!window.extents || bounds.isEmpty())
        return false;
    const QRect& e = *window.extents;
    return std::abs(e.left() - bounds.left()) <= kPlaceSlack &&
           std::abs(e.top() - bounds.top()) <= kPlaceSlack &&
           std::abs(e.right() - bounds.right()) <= kPlaceSlack &&
           std::abs(e.bottom() - bounds.bottom()) <= kPlaceSlack;
}

QList<qsizetype> inPlace(const QList<AtspiWindowFacts>& windows, const QRect& bounds) {
    QList<qsizetype> placed;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (inPlace(windows[i], bounds))
            placed.append(i);
    }
    return placed;
}

// 2: the title itself; 1: the title followed by more; 0: another name, or none.
int likeTitle(const std::optional<QString>& name, const QString& title) {
    if (!name || title.isEmpty())
        return 0;
    if (*name == title)
        return 2;
    return name->startsWith(title) ? 1 : 0;
}

} // namespace

namespace {

// The windows the name decides among: those in place, else all.
QList<qsizetype> namePool(const QList<AtspiWindowFacts>& windows, const QList<qsizetype>& placed) {
    if (!placed.isEmpty())
        return placed;
    QList<qsizetype> all;
    for (qsizetype i = 0; i < windows.size(); ++i)
        all.append(i);
    return all;
}

} // namespace

QList<qsizetype> windowsToName(const QList<AtspiWindowFacts>& windows, const AtspiWindowLook& look) {
    const QList<qsizetype> placed = inPlace(windows, look.bounds);
    if (placed.size() == 1 || look.title.isEmpty())
        return {};
    return namePool(windows, placed);
}

QList<qsizetype> frontWindows(const QList<AtspiWindowFacts>& windows, const AtspiWindowLook& look) {
    const QList<qsizetype> placed = inPlace(windows, look.bounds);
    if (placed.size() == 1)
        return placed;
    QList<qsizetype> pool = namePool(windows, placed);
    int best = 0;
    for (const qsizetype i : pool)
        best = std::max(best, likeTitle(windows[i].name, look.title));
    if (best > 0)
        pool.removeIf([&](qsizetype i) { return likeTitle(windows[i].name, look.title) < best; });
    else if (placed.isEmpty())
        return {};
    std::stable_partition(pool.begin(), pool.end(),
                          [&](qsizetype i) { return windows[i].active; });
    return pool;
}

bool isSelectedTab(const AtspiNodeFacts& labellingNode) {
    return labellingNode.role == AtspiRole::pageTab &&
           labellingNode.states.has(AtspiState::selected) &&
           !labellingNode.states.has(AtspiState::defunct);
}

bool isBrowserInterface(const QUrl& address) {
    return address.scheme() == QLatin1String("chrome") &&
           address.host().endsWith(QLatin1String(".top-chrome"));
}

namespace {

QString folded(const QString& name) {
    QString letters;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            letters.append(c.toCaseFolded());
    }
    return letters;
}

} // namespace

bool nameMatches(const QString& accessibleName, const QStringList& names) {
    const QString wanted = folded(accessibleName);
    if (wanted.isEmpty())
        return false;
    for (const QString& name : names) {
        if (folded(name) == wanted)
            return true;
    }
    return false;
}

TabReading readingOfAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return TabReading::unavailable(TabUnavailable::noAddress);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return TabReading::unavailable(TabUnavailable::unrecognisedAddress);
    return TabReading::of(url);
}

} // namespace AtspiRules
