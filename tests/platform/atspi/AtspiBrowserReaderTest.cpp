#include "platform/atspi/AtspiBrowserReader.h"

#include "platform/FakeClock.h"
#include "platform/fake/FakeAppIdentity.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const TabReading& reading, std::ostream* out) {
    if (reading.address)
        *out << "address " << reading.address->toString().toStdString();
    else
        *out << "unavailable " << int(reading.reason) << " " << reading.detail.toStdString();
}

namespace {

using namespace std::chrono_literals;
namespace Role = AtspiRole;
namespace State = AtspiState;

constexpr qint64 kOwnPid = 4242;
constexpr quint32 kPanel = 39;
constexpr quint32 kInternalFrame = 28;
constexpr quint32 kPageTabList = 38;

const AtspiStates kShown = AtspiStates::of({State::showing});
const AtspiStates kHidden{};
const AtspiStates kActive = AtspiStates::of({State::active, State::showing});
const AtspiStates kSelected = AtspiStates::of({State::selected, State::showing});

// The accessibility tree held in memory. Answers come at once, except from
// objects marked silent: their answers are held until release().
class TreeDesktop final : public AtspiDesktop {
public:
    struct Node {
        quint32 role = 0;
        AtspiStates states;
        QList<AtspiRef> children;
        QString name;
        QHash<QString, QString> attributes;
        QList<AtspiRef> labelledBy;
        std::optional<QRect> extents{}; // none: not a component
    };

    // --- building

    AtspiRef application(const QString& bus, qint64 pid, const QString& name) {
        const AtspiRef root{bus, QStringLiteral("/org/a11y/atspi/accessible/root")};
        apps.append(root);
        if (pid != 0)
            pids[bus] = pid;
        nodes[key(root)] = Node{75, {}, {}, name, {}, {}};
        return root;
    }
    AtspiRef add(const AtspiRef& parent, quint32 role, AtspiStates states,
                 QHash<QString, QString> attributes = {}) {
        const AtspiRef ref{parent.bus, QStringLiteral("/obj/%1").arg(++made_)};
        nodes[key(ref)] = Node{role, states, {}, {}, std::move(attributes), {}};
        nodes[key(parent)].children.append(ref);
        return ref;
    }
    Node& node(const AtspiRef& ref) { return nodes[key(ref)]; }
    void silence(const AtspiRef& ref) { silent.insert(key(ref)); }
    // Gives the held answers, late.
    void release() {
        while (!held_.empty()) {
            for (const auto& answer : std::exchange(held_, {}))
                answer();
        }
    }

    // --- AtspiDesktop

    void reach(std::function<void(const AtspiBusState&)> done) override {
        answer(silentBus, [this, done] { done(busState); });
    }
    void applications(Reply<QList<AtspiRef>> done) override {
        if (applicationsError)
            return done(AtspiAnswer<QList<AtspiRef>>::failure(*applicationsError));
        done(AtspiAnswer<QList<AtspiRef>>::of(apps));
    }
    void processOf(const QString& bus, Reply<qint64> done) override {
        if (!pids.contains(bus))
            return done(AtspiAnswer<qint64>::failure(QStringLiteral("no such connection")));
        done(AtspiAnswer<qint64>::of(pids.value(bus)));
    }
    void name(const AtspiRef& object, Reply<QString> done) override {
        namesAsked.append(object.bus);
        ask(object, done, [](const Node& n) { return n.name; });
    }
    void children(const AtspiRef& object, Reply<QList<AtspiRef>> done) override {
        ++childrenAsked;
        ask(object, done, [](const Node& n) { return n.children; });
    }
    void extents(const AtspiRef& object, Reply<QRect> done) override {
        answer(silent.contains(key(object)), [this, object, done] {
            const auto found = nodes.constFind(key(object));
            if (found == nodes.cend() || !found->extents)
                return done(AtspiAnswer<QRect>::failure(QStringLiteral("UnknownMethod")));
            done(AtspiAnswer<QRect>::of(*found->extents));
        });
    }
    void facts(const AtspiRef& object, Reply<AtspiNodeFacts> done) override {
        ++factsAsked;
        ask(object, done, [](const Node& n) { return AtspiNodeFacts{n.role, n.states}; });
    }
    void relationTargets(const AtspiRef& object, quint32 relation,
                         Reply<QList<AtspiRef>> done) override {
        ask(object, done, [relation](const Node& n) {
            return relation == AtspiRelation::labelledBy ? n.labelledBy : QList<AtspiRef>();
        });
    }
    void documentAttribute(const AtspiRef& document, const QString& attribute,
                           Reply<QString> done) override {
        ask(document, done, [attribute](const Node& n) { return n.attributes.value(attribute); });
    }
    void requestPages(const AtspiRef& application, Reply<bool> done) override {
        pagesRequested.append(application.bus);
        if (refusesPages)
            return answer(false, [done] { done(AtspiAnswer<bool>::failure("AccessDenied")); });
        ask(application, done, [this, application](const Node&) {
            if (onPagesRequested)
                onPagesRequested(application);
            return true;
        });
    }

    AtspiBusState busState{AtspiBusState::Outcome::ready, {}};
    bool silentBus = false;
    std::optional<QString> applicationsError;
    QList<AtspiRef> apps;
    QHash<QString, qint64> pids; // by connection
    QHash<QString, Node> nodes;
    QSet<QString> silent;
    // What an application does when asked for its pages.
    std::function<void(const AtspiRef& application)> onPagesRequested;
    bool refusesPages = false;

    int asked = 0;          // questions of any kind
    QStringList namesAsked; // connections whose application was asked its name
    int childrenAsked = 0;
    int factsAsked = 0;
    QStringList pagesRequested; // connections asked for their pages

private:
    static QString key(const AtspiRef& ref) { return ref.bus + ref.path; }

    void answer(bool held, std::function<void()> give) {
        ++asked;
        if (held)
            held_.push_back(std::move(give));
        else
            give();
    }
    template <typename T, typename F> void ask(const AtspiRef& object, Reply<T> done, F value) {
        answer(silent.contains(key(object)), [this, object, done, value] {
            const auto found = nodes.constFind(key(object));
            if (found == nodes.cend())
                return done(AtspiAnswer<T>::failure(QStringLiteral("UnknownObject")));
            done(AtspiAnswer<T>::of(value(*found)));
        });
    }

    int made_ = 0;
    std::vector<std::function<void()>> held_;
};

// Firefox with two windows, the second active. In it: a tool bar and a tab
// strip (nothing to find there), and a deck of tabs' panels, each labelled by
// its tab: a background tab's hidden page, the front tab's page with a frame
// of its own, and a page made ready for a new tab, labelled by no tab.
struct FirefoxDesktop {
    FirefoxDesktop() {
        firefox = tree.application(QStringLiteral(":1.10"), 10, QStringLiteral("Firefox"));
        identity.processes[10] = QStringLiteral("firefox");
        const AtspiRef otherWindow = tree.add(firefox, Role::frame, kShown);
        tree.add(otherWindow, Role::documentWeb, kShown,
                 {{QStringLiteral("DocURL"), QStringLiteral("https://other-window.example/")}});

        window = tree.add(firefox, Role::frame, kActive);
        const AtspiRef toolBar = tree.add(window, Role::toolBar, kShown);
        tree.add(toolBar, Role::documentWeb, kShown,
                 {{QStringLiteral("DocURL"), QStringLiteral("https://tool-bar.example/")}});
        const AtspiRef strip = tree.add(window, kPageTabList, kShown);
        for (int i = 0; i < 5; ++i) {
            tabs.append(tree.add(strip, Role::pageTab, i == 2 ? kSelected : kShown));
            tree.add(tabs.last(), kPanel, kShown);
        }
        deck = tree.add(window, kPanel, kShown);
        backgroundPanel = tree.add(deck, Role::propertyPage, kHidden);
        tree.node(backgroundPanel).labelledBy = {tabs[0]};
        tree.add(tree.add(backgroundPanel, kInternalFrame, kHidden), Role::documentWeb, kHidden,
                 {{QStringLiteral("DocURL"), QStringLiteral("https://background.example/")}});
        frontPanel = tree.add(deck, Role::propertyPage, kShown);
        tree.node(frontPanel).labelledBy = {tabs[2]};
        shownTab = tree.add(frontPanel, kInternalFrame, kShown);
        page = tree.add(shownTab, Role::documentWeb, kShown,
                        {{QStringLiteral("DocURL"), QStringLiteral("https://example.org/page")}});
        tree.add(page, Role::documentWeb, kShown,
                 {{QStringLiteral("DocURL"), QStringLiteral("https://inner-frame.example/")}});
        const AtspiRef ready = tree.add(deck, Role::propertyPage, kHidden);
        tree.add(tree.add(ready, kInternalFrame, kHidden), Role::documentWeb, kHidden,
                 {{QStringLiteral("DocURL"), QStringLiteral("about:newtab")}});
    }

    // A window over the browser's whole page: Firefox marks the page and
    // everything holding it as not showing.
    void cover() {
        for (const AtspiRef& hidden : {deck, frontPanel, shownTab, page})
            tree.node(hidden).states = kHidden;
    }
    void select(int tab) {
        for (qsizetype i = 0; i < tabs.size(); ++i)
            tree.node(tabs[i]).states = i == tab ? kSelected : kShown;
    }

    TreeDesktop tree;
    FakeAppIdentity identity;
    AtspiRef firefox, window, deck, backgroundPanel, frontPanel, shownTab, page;
    QList<AtspiRef> tabs;
};

class AtspiBrowserReaderTest : public ::testing::Test {
protected:
    // A new reader on the current desktop.
    AtspiBrowserReader& reader(AtspiBrowserReader::Limits limits = {}) {
        reader_ = std::make_unique<AtspiBrowserReader>(clock, desktop().identity, desktop().tree,
                                                       windows, kOwnPid, limits);
        return *reader_;
    }
    FirefoxDesktop& desktop() { return *desktop_; }
    void freshDesktop() {
        reader_.reset();
        desktop_ = std::make_unique<FirefoxDesktop>();
    }

    // One reading by a new reader, given every chance to finish at once,
    // or, when it finds no page, the time it gives a browser's pages to appear.
    std::optional<TabReading> readNow(const QString& appId,
                                      AtspiBrowserReader::Limits limits = {}) {
        return readWindow(appId, 0, limits);
    }
    std::optional<TabReading> readWindow(const QString& appId, quint64 window,
                                         AtspiBrowserReader::Limits limits = {}) {
        std::optional<TabReading> got;
        const TabReadHandle handle =
            reader(limits).read(appId, window, [&](const TabReading& reading) { got = reading; });
        EXPECT_FALSE(got) << "answered inside read()";
        clock.runPending();
        if (!got)
            clock.advance(limits.pagesBuilt);
        return got;
    }

    static TabReading address(const char* url) { return TabReading::of(QUrl(url)); }
    static TabReading unavailable(TabUnavailable why, QString detail = {}) {
        return TabReading::unavailable(why, std::move(detail));
    }

    FakeClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC)};
    // The windows the window system shows, by id.
    QHash<quint64, AtspiWindowLook> shown;
    AtspiBrowserReader::WindowLookup windows = [this](quint64 id) {
        return shown.contains(id) ? std::optional(shown.value(id)) : std::nullopt;
    };
    std::unique_ptr<FirefoxDesktop> desktop_ = std::make_unique<FirefoxDesktop>();
    std::unique_ptr<AtspiBrowserReader> reader_;
};

TEST_F(AtspiBrowserReaderTest, ReadsTheShownPageOfTheActiveWindow) {
    EXPECT_EQ(readNow(QStringLiteral("firefox")), address("https://example.org/page"));
    // The process told which application it is; no name was asked.
    EXPECT_EQ(desktop().tree.namesAsked, QStringList());

    // The Chromium family tells the address as "URI".
    desktop().tree.node(desktop().page).attributes = {{"URI", "https://chromium.example/"}};
    EXPECT_EQ(readNow(QStringLiteral("firefox")), address("https://chromium.example/"));
}

TEST_F(AtspiBrowserReaderTest, FindsTheBrowserByItsProcessThroughAliasesAndNeverTessilorItself) {
    // Tessilor's own windows come first in the registry and would match.
    const AtspiRef ours = desktop().tree.application(":1.5", kOwnPid, "Tessilor");
    desktop().tree.apps.move(desktop().tree.apps.size() - 1, 0);
    desktop().identity.processes[kOwnPid] = "firefox";
    desktop().tree.add(desktop().tree.add(ours, Role::frame, kActive), Role::documentWeb, kShown,
                       {{"DocURL", "https://tessilor.example/"}});
    // Another application with an active window of its own.
    const AtspiRef files = desktop().tree.application(":1.20", 20, "Files");
    desktop().identity.processes[20] = "org.gnome.Nautilus";
    desktop().tree.add(desktop().tree.add(files, Role::frame, kActive), Role::documentWeb, kShown,
                       {{"DocURL", "file:///home/"}});

    desktop().identity.addAlias("com.apple.Safari", "firefox");
    EXPECT_EQ(readNow("com.apple.Safari"), address("https://example.org/page"));
    EXPECT_EQ(readNow("firefox"), address("https://example.org/page"));
    EXPECT_EQ(readNow("org.gnome.Nautilus"), address("file:///home/"));
    EXPECT_EQ(readNow("firefox-esr"), unavailable(TabUnavailable::notRunning));
    EXPECT_EQ(desktop().tree.namesAsked, QStringList());
}

TEST_F(AtspiBrowserReaderTest, AsksForNamesOnlyWhereTheProcessTellsNothing) {
    // Behind a sandbox's proxy: the process is unknown.
    const AtspiRef chrome = desktop().tree.application(":1.40", 0, "Google Chrome");
    desktop().tree.add(desktop().tree.add(chrome, Role::frame, kActive), Role::documentWeb, kShown,
                       {{"URI", "https://chrome.example/"}});
    // A process that resolves to no application.
    desktop().tree.application(":1.41", 41, "Some Tool");

    EXPECT_EQ(readNow("google-chrome"), address("https://chrome.example/"));
    EXPECT_EQ(desktop().tree.namesAsked, QStringList({":1.40", ":1.41"}));
    // Known processes are never taken by name, whatever they call themselves.
    desktop().tree.node(desktop().firefox).name = "Google Chrome";
    desktop().tree.namesAsked.clear();
    EXPECT_EQ(readNow("google-chrome"), address("https://chrome.example/"));
    EXPECT_FALSE(desktop().tree.namesAsked.contains(":1.10"));
    // A portable id finds the names of the entries it stands for.
    EXPECT_EQ(readNow("com.google.Chrome"), address("https://chrome.example/"));
}

TEST_F(AtspiBrowserReaderTest, SaysWhyThereIsNoAddress) {
    const struct {
        const char* name;
        std::function<void(FirefoxDesktop&)> change;
        const char* appId;
        TabReading reading;
    } cases[] = {
        {"no accessibility bus",
         [](FirefoxDesktop& d) {
             d.tree.busState = {AtspiBusState::Outcome::missing, {}};
         },
         "firefox", unavailable(TabUnavailable::noAccessibilityBus)},
        {"accessibility off",
         [](FirefoxDesktop& d) {
             d.tree.busState = {AtspiBusState::Outcome::off, {}};
         },
         "firefox", unavailable(TabUnavailable::accessibilityOff)},
        {"the bus fails",
         [](FirefoxDesktop& d) {
             d.tree.busState = {AtspiBusState::Outcome::failed, "org.example.Error: broken"};
         },
         "firefox", unavailable(TabUnavailable::failed, "org.example.Error: broken")},
        {"no registry",
         [](FirefoxDesktop& d) { d.tree.applicationsError = "ServiceUnknown: no registry"; },
         "firefox", unavailable(TabUnavailable::failed, "ServiceUnknown: no registry")},
        {"another browser", [](FirefoxDesktop&) {}, "chromium",
         unavailable(TabUnavailable::notRunning)},
        {"no id", [](FirefoxDesktop&) {}, "", unavailable(TabUnavailable::notRunning)},
        {"no active window: the first window showing",
         [](FirefoxDesktop& d) { d.tree.node(d.window).states = kShown; }, "firefox",
         address("https://other-window.example/")},
        {"no window showing",
         [](FirefoxDesktop& d) {
             for (const AtspiRef& window : d.tree.node(d.firefox).children)
                 d.tree.node(window).states = kHidden;
         },
         "firefox", unavailable(TabUnavailable::noWindow)},
        {"a window that is gone never counts",
         [](FirefoxDesktop& d) {
             d.tree.node(d.window).states = AtspiStates::of({State::active, State::defunct});
         },
         "firefox", address("https://other-window.example/")},
        {"a window with nothing inside",
         [](FirefoxDesktop& d) { d.tree.node(d.window).children.clear(); }, "firefox",
         unavailable(TabUnavailable::pagesNotShared)},
        {"no page in the window",
         [](FirefoxDesktop& d) { d.tree.node(d.shownTab).children.clear(); }, "firefox",
         unavailable(TabUnavailable::noAddress)},
        {"the page vanished",
         [](FirefoxDesktop& d) { d.tree.nodes.remove(d.page.bus + d.page.path); }, "firefox",
         unavailable(TabUnavailable::noAddress)},
        {"a page without an address",
         [](FirefoxDesktop& d) {
             d.tree.node(d.page).attributes = {{"DocURL", " "}};
         },
         "firefox", unavailable(TabUnavailable::noAddress)},
        {"a page whose address is no address",
         [](FirefoxDesktop& d) {
             d.tree.node(d.page).attributes = {{"DocURL", "New Tab"}};
         },
         "firefox", unavailable(TabUnavailable::unrecognisedAddress)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDesktop();
        c.change(desktop());
        EXPECT_EQ(readNow(c.appId), c.reading);
    }
}

// Chromium marks none of its windows active: each is read as the window
// system shows it, by its place, and by its title where two share a place.
TEST_F(AtspiBrowserReaderTest, ReadsTheChromiumWindowTheWindowSystemHasInFront) {
    TreeDesktop& tree = desktop().tree;
    const AtspiRef chromium = tree.application(":1.40", 40, "Chromium");
    desktop().identity.processes[40] = "chromium";
    const auto window = [&](QRect place, const char* name, const char* address) {
        const AtspiRef frame = tree.add(chromium, Role::frame, kShown);
        tree.node(frame).extents = place;
        tree.node(frame).name = name;
        tree.add(tree.add(frame, kPanel, kShown), Role::documentWeb, kShown,
                 {{"URI", address}});
        // The address bar's drop-down: a frame of its own, showing, with
        // the browser's own page in it.
        const AtspiRef dropDown = tree.add(chromium, Role::frame, kShown);
        tree.node(dropDown).extents = QRect(place.x() + 100, place.y() + 25, 880, 88);
        tree.add(dropDown, Role::documentWeb, kShown,
                 {{"URI", "chrome://omnibox-popup.top-chrome/"}});
        return frame;
    };
    const AtspiRef first = window({10, 10, 1050, 1004}, "allowed - Chromium", "https://allowed.example/");
    const AtspiRef second = window({20, 20, 1050, 1004}, "other - Chromium", "https://other.example/");
    shown[0x2] = {{10, 10, 1050, 1004}, "allowed - Chromium"};
    shown[0xc] = {{20, 20, 1050, 1004}, "other - Chromium"};

    EXPECT_EQ(readWindow("chromium", 0xc), address("https://other.example/"));
    EXPECT_EQ(readWindow("chromium", 0x2), address("https://allowed.example/"));
    // Their places told them apart: no window was asked its name.
    EXPECT_EQ(tree.namesAsked, QStringList());

    // Both maximised: the titles tell.
    const QRect maximised(0, 0, 1280, 1024);
    tree.node(first).extents = tree.node(second).extents = maximised;
    shown[0x2].bounds = shown[0xc].bounds = maximised;
    EXPECT_EQ(readWindow("chromium", 0xc), address("https://other.example/"));
    EXPECT_EQ(readWindow("chromium", 0x2), address("https://allowed.example/"));
    EXPECT_FALSE(tree.namesAsked.isEmpty());

    // A window the browser does not tell of (yet): none of the others stands for it.
    shown[0x14] = {{300, 200, 800, 600}, "New Tab - Chromium"};
    EXPECT_EQ(readWindow("chromium", 0x14), unavailable(TabUnavailable::noWindow));
    // A window the window system no longer shows, or none asked about: the
    // browser's active window, else its first showing.
    EXPECT_EQ(readWindow("chromium", 0x99), address("https://allowed.example/"));
    EXPECT_EQ(readNow("chromium"), address("https://allowed.example/"));
    tree.node(second).states = kActive;
    EXPECT_EQ(readWindow("chromium", 0x99), address("https://other.example/"));
}

TEST_F(AtspiBrowserReaderTest, TheWalkStaysWithinItsDepthAndNodeBounds) {
    // The page 25 levels below the window.
    AtspiRef deep = desktop().window;
    for (int level = 0; level < 24; ++level)
        deep = desktop().tree.add(deep, kPanel, kShown);
    desktop().tree.add(deep, Role::documentWeb, kShown, {{"DocURL", "https://deep.example/"}});
    desktop().tree.node(desktop().shownTab).children.clear();
    EXPECT_EQ(readNow("firefox", {3s, 20, 600, 0ms}), unavailable(TabUnavailable::noAddress));
    EXPECT_EQ(readNow("firefox", {3s, 25, 600, 0ms}), address("https://deep.example/"));

    // A window of a thousand shown objects, the page after them.
    freshDesktop();
    desktop().tree.node(desktop().window).children.clear();
    for (int i = 0; i < 1000; ++i)
        desktop().tree.add(desktop().window, kPanel, kShown);
    desktop().tree.add(desktop().window, Role::documentWeb, kShown,
                       {{"DocURL", "https://late.example/"}});
    EXPECT_EQ(readNow("firefox", {3s, 20, 600, 0ms}), unavailable(TabUnavailable::noAddress));
    // The two windows, then at most 600 objects below the active one, in each
    // of the two looks.
    EXPECT_LE(desktop().tree.factsAsked, 2 + 2 * 600);
    EXPECT_EQ(readNow("firefox", {3s, 20, 1001, 0ms}), address("https://late.example/"));
}

TEST_F(AtspiBrowserReaderTest, PrunedPartsOfTheWindowAreNeverListed) {
    // Hidden, a tool bar, unselected tabs: their children are never asked for,
    // however many there are.
    const AtspiRef hidden = desktop().tree.add(desktop().window, kPanel, kHidden);
    for (int i = 0; i < 100; ++i)
        desktop().tree.add(hidden, kPanel, kShown);
    ASSERT_EQ(readNow("firefox"), address("https://example.org/page"));
    // Children of: the application, the window, the tab strip and the deck, the
    // selected tab and the front tab's panel, the selected tab's own panel and
    // the internal frame. Never of the tool bar, the tabs not selected or
    // anything hidden.
    EXPECT_EQ(desktop().tree.childrenAsked, 1 + 1 + 2 + 2 + 2);
}

TEST_F(AtspiBrowserReaderTest, ReadsTheSelectedTabsPageWhenAWindowCoversIt) {
    desktop().cover();
    EXPECT_EQ(readNow("firefox"), address("https://example.org/page"));
    // Another tab chosen under the cover: its page, hidden like the rest.
    desktop().select(0);
    EXPECT_EQ(readNow("firefox"), address("https://background.example/"));
    // A tab whose panel is not there (yet): no page, never a panel of another tab.
    desktop().select(4);
    EXPECT_EQ(readNow("firefox"), unavailable(TabUnavailable::noAddress));
}

TEST_F(AtspiBrowserReaderTest, PassesOverTheBrowsersOwnPages) {
    // Chromium: the address bar's suggestions are a page of its own, shallower
    // than the tab's, while the user types.
    freshDesktop();
    FirefoxDesktop& d = desktop();
    d.tree.node(d.window).children.clear();
    const AtspiRef bar = d.tree.add(d.window, kPanel, kShown);
    const AtspiRef popup =
        d.tree.add(bar, Role::documentWeb, kShown, {{"URI", "chrome://omnibox-popup.top-chrome/"}});
    const AtspiRef view = d.tree.add(d.tree.add(d.window, kPanel, kShown), kPanel, kShown);
    d.tree.add(view, Role::documentWeb, kShown, {{"URI", "https://example.org/tab"}});
    EXPECT_EQ(readNow("firefox"), address("https://example.org/tab"));

    // A browser page in a tab is a tab like any other.
    d.tree.node(popup).attributes = {{"URI", "chrome://settings/"}};
    EXPECT_EQ(readNow("firefox"), address("chrome://settings/"));

    // The drop-down as a window of its own, marked active while the user types:
    // the browser's window behind it is read.
    const AtspiRef dropDown = d.tree.add(d.firefox, Role::frame, kActive);
    d.tree.add(dropDown, Role::documentWeb, kShown,
               {{"URI", "chrome://omnibox-popup.top-chrome/"}});
    d.tree.node(d.window).states = kShown;
    d.tree.node(popup).attributes = {{"URI", "chrome://omnibox-popup.top-chrome/"}};
    d.tree.node(d.firefox).children.removeFirst(); // the other window
    EXPECT_EQ(readNow("firefox"), address("https://example.org/tab"));

    // Only the browser's own page: no tab address.
    d.tree.node(popup).attributes = {{"URI", "chrome://omnibox-popup.top-chrome/"}};
    d.tree.node(view).children.clear();
    EXPECT_EQ(readNow("firefox"), unavailable(TabUnavailable::noAddress));
}

// Chromium as users start it: its web view holds an empty child until a
// client asks it for its pages, then the page appears a moment later.
TEST_F(AtspiBrowserReaderTest, AsksTheBrowserForItsPagesOnceAndWaitsForThemToAppear) {
    TreeDesktop& tree = desktop().tree;
    AtspiRef chromium = tree.application(":1.40", 40, "Chromium");
    desktop().identity.processes[40] = "chromium";
    AtspiRef webView = tree.add(tree.add(tree.add(chromium, Role::frame, kActive), kPanel, kShown),
                                kPanel, kShown);
    tree.add(webView, kPanel, kShown); // the empty child
    TimerHandle building;
    tree.onPagesRequested = [&](const AtspiRef&) {
        building = clock.after(600ms, [&] {
            tree.add(webView, Role::documentWeb, kShown, {{"URI", "https://allowed.example/"}});
        });
    };

    // A reading under way, and its answer once given.
    struct Pending {
        std::shared_ptr<std::optional<TabReading>> got;
        TabReadHandle handle;
    };
    AtspiBrowserReader& r = reader();
    const auto start = [&] {
        auto got = std::make_shared<std::optional<TabReading>>();
        TabReadHandle handle =
            r.read("chromium", [got](const TabReading& reading) { *got = reading; });
        clock.runPending();
        return Pending{got, std::move(handle)};
    };
    // The first reading asks, and answers once it finds the page there (it
    // looks every 250 ms).
    const Pending first = start();
    clock.advance(700ms);
    EXPECT_EQ(*first.got, std::nullopt);
    EXPECT_EQ(tree.pagesRequested, QStringList({":1.40"}));
    clock.advance(50ms);
    EXPECT_EQ(*first.got, address("https://allowed.example/"));
    // Asked once: later readings answer at once, even when no page is there.
    tree.node(webView).children.removeLast();
    EXPECT_EQ(*start().got, unavailable(TabUnavailable::noAddress));
    EXPECT_EQ(tree.pagesRequested, QStringList({":1.40"}));

    // A browser whose pages never come is told after `pagesBuilt`, not as a
    // browser that did not answer.
    tree.onPagesRequested = nullptr;
    tree.apps.removeAll(chromium);
    chromium = tree.application(":1.41", 41, "Chromium"); // started again
    desktop().identity.processes[41] = "chromium";
    webView = tree.add(tree.add(chromium, Role::frame, kActive), kPanel, kShown);
    tree.add(webView, kPanel, kShown);
    const Pending late = start();
    clock.advance(1999ms);
    EXPECT_EQ(*late.got, std::nullopt);
    clock.advance(1ms);
    EXPECT_EQ(*late.got, unavailable(TabUnavailable::noAddress));
    EXPECT_EQ(tree.pagesRequested, QStringList({":1.40", ":1.41"}));

    // A request that fails is made again at the next reading, which does not
    // wait either.
    tree.refusesPages = true;
    tree.apps.removeAll(chromium);
    chromium = tree.application(":1.42", 42, "Chromium");
    desktop().identity.processes[42] = "chromium";
    tree.add(tree.add(chromium, Role::frame, kActive), kPanel, kShown);
    EXPECT_EQ(*start().got, unavailable(TabUnavailable::noAddress));
    EXPECT_EQ(*start().got, unavailable(TabUnavailable::noAddress));
    EXPECT_EQ(tree.pagesRequested, QStringList({":1.40", ":1.41", ":1.42", ":1.42"}));
}

TEST_F(AtspiBrowserReaderTest, ABrowserThatDoesNotAnswerTimesOutAtTheLimit) {
    for (const bool silentBus : {false, true}) {
        SCOPED_TRACE(silentBus ? "the bus" : "the page");
        freshDesktop();
        desktop().tree.silence(desktop().page);
        desktop().tree.silentBus = silentBus;
        std::vector<TabReading> got;
        const TabReadHandle handle =
            reader().read("firefox", [&](const TabReading& reading) { got.push_back(reading); });
        clock.advance(2999ms);
        EXPECT_TRUE(got.empty());
        clock.advance(1ms);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], unavailable(TabUnavailable::timedOut));
        // The answer that comes late changes nothing.
        desktop().tree.silentBus = false;
        desktop().tree.release();
        clock.advance(10s);
        EXPECT_EQ(got.size(), 1u);
    }
}

TEST_F(AtspiBrowserReaderTest, EachReadingGetsItsOwnAnswerUnlessItsCallerLetGo) {
    const AtspiRef chrome = desktop().tree.application(":1.40", 40, "Google Chrome");
    desktop().identity.processes[40] = "google-chrome";
    const AtspiRef chromePage =
        desktop().tree.add(desktop().tree.add(chrome, Role::frame, kActive), Role::documentWeb,
                           kShown, {{"URI", "https://chrome.example/"}});
    desktop().tree.silence(chromePage);
    AtspiBrowserReader& r = reader();
    QStringList answers;
    const auto record = [&](const char* who) {
        return [&answers, who](const TabReading& reading) {
            answers << who + QStringLiteral(" ") +
                           (reading.address ? reading.address->toString() : "none");
        };
    };
    TabReadHandle slow = r.read("google-chrome", record("chrome"));
    TabReadHandle first = r.read("firefox", record("first"));
    TabReadHandle dropped = r.read("firefox", record("dropped"));
    TabReadHandle second = r.read("firefox", record("second"));
    dropped.cancel();
    EXPECT_FALSE(dropped.isActive());
    clock.runPending();
    EXPECT_EQ(answers,
              QStringList({"first https://example.org/page", "second https://example.org/page"}));
    EXPECT_FALSE(first.isActive());
    EXPECT_TRUE(slow.isActive());
    desktop().tree.release();
    clock.runPending();
    EXPECT_EQ(answers.last(), "chrome https://chrome.example/");

    // A reading whose reader is gone never answers, and late answers find nothing.
    answers.clear();
    desktop().tree.silence(desktop().page);
    TabReadHandle orphan = reader().read("firefox", record("orphan"));
    reader_.reset();
    desktop().tree.release();
    clock.advance(5s);
    EXPECT_EQ(answers, QStringList());

    // A reading its caller let go asks nothing more.
    TabReadHandle letGo = reader().read("firefox", record("let go"));
    letGo.cancel();
    const int asked = desktop().tree.asked;
    desktop().tree.release();
    clock.advance(5s);
    EXPECT_EQ(desktop().tree.asked, asked);
    EXPECT_EQ(answers, QStringList());
}

} // namespace
