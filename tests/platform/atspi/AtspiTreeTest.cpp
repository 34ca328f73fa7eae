/*
 * Tests the rules that lead from an accessibility tree to a browser tab's address, using plain
 * values instead of a live accessibility bus. The cases cover decoding a state set, judging
 * whether a node is the page, a branch to search or something to skip, choosing the front window,
 * matching application names and turning document text into a reading. Most tests are tables: each
 * row gives the input and the exact result expected, and a loop runs the rule on every row. No
 * state is shared between tests, so they can run in any order.
 */
#include "platform/atspi/AtspiTree.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TabReading. Inside the unnamed namespace below it would not be found, and a failed comparison
// would lose this readable output.
inline void PrintTo(const TabReading& reading, std::ostream* out) {
    if (reading.address)
        *out << "address " << reading.address->toString().toStdString();
    else
        *out << "unavailable " << int(reading.reason) << " " << reading.detail.toStdString();
}

namespace {

using AtspiRules::Verdict;
namespace Role = AtspiRole;
namespace State = AtspiState;

TEST(AtspiStates, ReadsBothWordsOfTheSet) {
    // ACTIVE (1) and SHOWING (25) in the low word, REQUIRED (33) in the high one.
    const AtspiStates states = AtspiStates::fromWords({(1u << 1) | (1u << 25), 1u << 1});
    EXPECT_TRUE(states.has(State::active));
    EXPECT_TRUE(states.has(State::showing));
    // State 33 lies in the second word at bit 33 - 32 = 1, the same bit position that holds ACTIVE
    // in the first word, so mixing up the words would show here.
    EXPECT_TRUE(states.has(33));
    EXPECT_FALSE(states.has(State::defunct));
    EXPECT_FALSE(states.has(2));
    EXPECT_EQ(states, AtspiStates::of({State::active, State::showing, 33}));
    EXPECT_EQ(AtspiStates::fromWords(states.words()), states);
    // A short or empty reply is a set of fewer states, not an error.
    EXPECT_EQ(AtspiStates::fromWords({}), AtspiStates());
    // With one word given, state 6 is still read from it and the absent high word counts as no
    // states.
    EXPECT_EQ(AtspiStates::fromWords({1u << 6}), AtspiStates::of({State::defunct}));
}

TEST(AtspiRules, OnlyAShownWebDocumentIsTheFrontTabAndOnlyWhatIsShownHoldsOne) {
    constexpr int visible = 30;
    const AtspiStates shown = AtspiStates::of({State::showing, visible});
    // Differs from the shown set only by lacking SHOWING, so the rows using it prove that VISIBLE
    // alone does not let a node through.
    const AtspiStates hidden = AtspiStates::of({visible});
    // Adds one state to the shown set, so that a changed verdict can be put down to that state:
    // DEFUNCT turns a shown page from document to skip, and SELECTED turns a tab from skip to
    // descend.
    const auto with = [](int state) { return AtspiStates::of({State::showing, visible, state}); };
    const struct {
        const char* name;
        AtspiNodeFacts node;
        Verdict verdict;
    } cases[] = {
        {"a shown page", {Role::documentWeb, shown}, Verdict::document},
        {"a background tab's page", {Role::documentWeb, hidden}, Verdict::skip},
        {"a page that is gone", {Role::documentWeb, with(State::defunct)}, Verdict::skip},
        {"a shown panel", {39, shown}, Verdict::descend},
        {"a hidden panel", {39, hidden}, Verdict::skip},
        {"an internal frame", {28, shown}, Verdict::descend},
        {"the tool bar", {Role::toolBar, shown}, Verdict::skip},
        {"the menu bar", {Role::menuBar, shown}, Verdict::skip},
        {"a menu", {Role::menu, shown}, Verdict::skip},
        {"a popup menu", {Role::popupMenu, shown}, Verdict::skip},
        {"a tab in the strip", {Role::pageTab, shown}, Verdict::skip},
        {"the selected tab", {Role::pageTab, with(State::selected)}, Verdict::descend},
        {"a list too long to list", {31, with(State::managesDescendants)}, Verdict::skip},
        {"a web document frame (not a page)", {82, shown}, Verdict::descend},
    };
    for (const auto& c : cases) {
        // Every row fails at the same source line, so the trace is what tells which one it was.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtspiRules::verdict(c.node), c.verdict);
    }
}

// Chromium's windows as it shows them: none marked active, each browser window
// with two small frames of its own (the address bar's drop-downs) beside it.
TEST(AtspiRules, TheWindowInFrontIsKnownByItsPlaceThenByItsTitle) {
    const auto frame = [](QRect place, const char* name, bool active = false) {
        return AtspiWindowFacts{place, QString::fromUtf8(name), active};
    };
    const QRect maximised(0, 0, 1280, 1024);
    const QList<AtspiWindowFacts> apart = {
        frame({10, 10, 1050, 1004}, "allowed - Chromium"),
        frame({113, 35, 880, 88}, ""),
        frame({113, 35, 880, 89}, ""),
        frame({20, 20, 1050, 1004}, "other - Chromium"),
        frame({123, 45, 880, 88}, ""),
    };
    // Place alone cannot decide here: windows 0, 2 and 4 coincide and window 3 is one pixel
    // smaller, which still counts as in place. Only the small frame at index 1 drops out.
    const QList<AtspiWindowFacts> maximisedToo = {
        frame(maximised, "allowed - Chromium"),
        frame({99, 25, 1118, 88}, ""),
        frame(maximised, "other - Chromium"),
        // A pixel short, and named with more than its title.
        frame({0, 0, 1279, 1023}, "New Incognito Tab - Chromium (Incognito)"),
        frame(maximised, "allowed - Chromium (Incognito)"),
    };
    // A desktop whose accessibility counts other pixels: no place fits.
    const QList<AtspiWindowFacts> scaled = {
        frame({20, 20, 2100, 2008}, "allowed - Chromium"),
        frame({40, 40, 2100, 2008}, "other - Chromium"),
        AtspiWindowFacts{std::nullopt, QStringLiteral("third - Chromium"), false},
    };
    // Same place and same title, so the active flag is all that is left to order them.
    const QList<AtspiWindowFacts> twins = {
        frame(maximised, "same - Chromium"),
        frame(maximised, "same - Chromium", true),
    };
    // Indices are positions in the window list. A place that fits just one window settles the
    // matter and no names are needed. Several in place are narrowed by title, an equal title
    // beating one that merely begins with it; if none is alike, all those in place remain. If no
    // place fits, every window is a candidate by title, but without a match the answer is empty.
    // The moved window is off by at most 2 pixels and still fits, while a neighbour 10 pixels away
    // does not.
    const struct {
        const char* name;
        QList<AtspiWindowFacts> windows;
        AtspiWindowLook look;
        QList<qsizetype> front;
        QList<qsizetype> named; // the windows whose names are needed
    } cases[] = {
        {"the second window, by its place", apart, {{20, 20, 1050, 1004}, "other - Chromium"}, {3}, {}},
        {"the first window, by its place", apart, {{10, 10, 1050, 1004}, "allowed - Chromium"}, {0}, {}},
        {"its place, whatever its title says", apart, {{10, 10, 1050, 1004}, "other - Chromium"}, {0}, {}},
        {"a window moved a few pixels", apart, {{12, 8, 1051, 1003}, "x"}, {0}, {}},
        {"maximised: the title", maximisedToo, {maximised, "other - Chromium"}, {2}, {0, 2, 3, 4}},
        {"maximised: the title, not one it begins", maximisedToo, {maximised, "allowed - Chromium"}, {0}, {0, 2, 3, 4}},
        {"maximised incognito: its title and more", maximisedToo, {maximised, "New Incognito Tab - Chromium"}, {3}, {0, 2, 3, 4}},
        {"maximised, no title alike: the windows in place", maximisedToo, {maximised, "Settings"}, {0, 2, 3, 4}, {0, 2, 3, 4}},
        {"no place fits: the title", scaled, {{10, 10, 1050, 1004}, "other - Chromium"}, {1}, {0, 1, 2}},
        {"no extents: the title", scaled, {{10, 10, 1050, 1004}, "third - Chromium"}, {2}, {0, 1, 2}},
        {"no place fits, no title alike: none", scaled, {{10, 10, 1050, 1004}, "Settings"}, {}, {0, 1, 2}},
        {"no place fits, no title: none", scaled, {{10, 10, 1050, 1004}, ""}, {}, {}},
        {"twins: the active one first", twins, {maximised, "same - Chromium"}, {1, 0}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AtspiRules::windowsToName(c.windows, c.look), c.named);
        // List equality includes order, so the twins must come back as 1 then 0, with the active
        // window leading.
        EXPECT_EQ(AtspiRules::frontWindows(c.windows, c.look), c.front);
    }
}

TEST(AtspiRules, NamesMatchIgnoringCaseAndPunctuationButNothingLooser) {
    const struct {
        const char* accessibleName;
        // One matching entry is enough: "org.chromium.Chromium" does not equal "Chromium", but the
        // "chromium" beside it does.
        QStringList names;
        bool matches;
    } cases[] = {
        {"Firefox", {"firefox"}, true},
        {"Google Chrome", {"google-chrome", "Google Chrome"}, true},
        {"Brave Browser", {"brave-browser"}, true},
        {"Chromium", {"org.chromium.Chromium", "chromium"}, true},
        // A prefix or a relative is another application.
        {"Firefox", {"firefox-esr", "Firefox ESR"}, false},
        {"Chromium", {"Chromium Web Browser"}, false},
        {"Google Chrome", {"chrome"}, false},
        // Nothing to compare.
        {"", {"", "firefox"}, false},
        {" - ", {"."}, false},
    };
    // The row " - " against "." guards a special case: without their punctuation both are empty,
    // and two empty names must not count as equal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accessibleName);
        EXPECT_EQ(AtspiRules::nameMatches(QString::fromUtf8(c.accessibleName), c.names), c.matches);
    }
}

TEST(AtspiRules, AnAddressIsAnAbsoluteURLAndNothingElse) {
    const auto unavailable = [](TabUnavailable why) { return TabReading::unavailable(why); };
    const struct {
        const char* text;
        TabReading reading;
    } cases[] = {
        {"https://example.org/page", TabReading::of(QUrl("https://example.org/page"))},
        {" \nhttps://example.org/a?b=c#d\t", TabReading::of(QUrl("https://example.org/a?b=c#d"))},
        {"about:blank", TabReading::of(QUrl("about:blank"))},
        {"file:///home/me/notes.html", TabReading::of(QUrl("file:///home/me/notes.html"))},
        {"", unavailable(TabUnavailable::noAddress)},
        {"  \n", unavailable(TabUnavailable::noAddress)},
        {"example.org/page", unavailable(TabUnavailable::unrecognisedAddress)},
        {"New Tab", unavailable(TabUnavailable::unrecognisedAddress)},
        {"http://exa mple.org/", unavailable(TabUnavailable::unrecognisedAddress)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AtspiRules::readingOfAddress(QString::fromUtf8(c.text)), c.reading);
    }
}

} // namespace
