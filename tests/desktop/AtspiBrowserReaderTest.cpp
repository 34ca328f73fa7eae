#include "BrowserDesktop.h"
#include "DbusPeer.h"
#include "DesktopFixture.h"

#include "platform/QtClock.h"
#include "platform/atspi/AtspiBrowserReader.h"
#include "platform/atspi/DbusAtspiDesktop.h"
#include "platform/dbus/AccessibilityBusInstall.h"
#include "platform/dbus/DbusAccessibilitySwitch.h"
#include "platform/fake/FakeAppIdentity.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const TabReading& reading, std::ostream* out) {
    if (reading.address)
        *out << "address " << reading.address->toString().toStdString();
    else
        *out << "unavailable " << int(reading.reason) << " " << reading.detail.toStdString();
}

namespace {

using namespace std::chrono_literals;

const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
constexpr quint32 kApplication = 75;
constexpr quint32 kPanel = 39;

// org.a11y.Bus as the bus launcher serves it, pointing at `address`.
class A11yBus : public QObject {
public:
    QString address;
    bool isEnabled = true;
    bool screenReaderEnabled = false;
    bool settable = false; // takes a Set of IsEnabled
};

class A11yBusAddress : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    explicit A11yBusAddress(A11yBus* bus) : QDBusAbstractAdaptor(bus), bus_(bus) {}

public slots:
    QString GetAddress() { return bus_->address; }

private:
    A11yBus* bus_;
};

class A11yStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled WRITE setIsEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)

public:
    explicit A11yStatus(A11yBus* bus) : QDBusAbstractAdaptor(bus), bus_(bus) {}
    bool isEnabled() const { return bus_->isEnabled; }
    void setIsEnabled(bool on) {
        if (bus_->settable)
            bus_->isEnabled = on;
    }
    bool screenReaderEnabled() const { return bus_->screenReaderEnabled; }

private:
    A11yBus* bus_;
};

// Accessible objects as a toolkit's bridge serves them: the Accessible
// interface's role, states, children and name, and the Document interface's
// attributes. When `silent`, it takes every call and never answers.
class AccessibleTree : public QDBusVirtualObject {
public:
    struct Node {
        quint32 role = kPanel;
        AtspiStates states = AtspiStates::of({AtspiState::showing});
        QList<AtspiRef> children;
        QString name;
        QHash<QString, QString> attributes;
    };

    static Node node(quint32 role, AtspiStates states, QHash<QString, QString> attributes = {}) {
        return {role, states, {}, {}, std::move(attributes)};
    }

    // Adds a node under `parent` (a path of this tree) and returns it.
    AtspiRef add(const QString& bus, const QString& parent, Node node) {
        const AtspiRef ref{bus, QStringLiteral("/org/a11y/atspi/accessible/%1").arg(++made_)};
        nodes[ref.path] = std::move(node);
        nodes[parent].children.append(ref);
        return ref;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (silent)
            return true;
        const auto found = nodes.constFind(message.path());
        if (found == nodes.cend()) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), message.path()));
            return true;
        }
        const Node& node = *found;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        QVariant value;
        if (member == QLatin1String("GetRole"))
            value = node.role;
        else if (member == QLatin1String("GetState"))
            value = QVariant::fromValue(node.states.words());
        else if (member == QLatin1String("GetChildren"))
            value = QVariant::fromValue(node.children);
        else if (member == QLatin1String("Get") &&
                 args.value(1).toString() == QLatin1String("Name"))
            value = QVariant::fromValue(QDBusVariant(node.name));
        else if (member == QLatin1String("GetAttributeValue"))
            value = node.attributes.value(args.value(0).toString());
        else if (member == QLatin1String("GetAttributes")) {
            ++attributesAsked;
            value = QVariant::fromValue(QMap<QString, QString>{{"toolkit", "Fake"}});
        } else
            return false;
        connection.send(message.createReply(value));
        return true;
    }

    QHash<QString, Node> nodes; // by path
    bool silent = false;
    int attributesAsked = 0;

private:
    int made_ = 0;
};

// The registry and one browser, each on a connection of its own, as they run
// on a desktop; the accessibility bus is the test's private session bus.
class AtspiBrowserReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_SESSION_BUS();
        DbusAtspiDesktop::registerTypes();
        qDBusRegisterMetaType<QList<quint32>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        a11yBus.address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        new A11yBusAddress(&a11yBus);
        new A11yStatus(&a11yBus);
        launcher.serve(QStringLiteral("/org/a11y/bus"), &a11yBus, QDBusConnection::ExportAdaptors);

        const QString app = browser.bus().baseService();
        registryTree.nodes[kRootPath] = {};
        registryTree.nodes[kRootPath].children.append({app, kRootPath});
        registry.bus().registerVirtualObject(kRootPath, &registryTree);
        registry.own(QStringLiteral("org.a11y.atspi.Registry"));

        // An active window whose tabs hold a background page (not showing, in
        // a panel no selected tab labels) and the front tab's panel, where
        // showPage() puts a page.
        tree.nodes[kRootPath] = {kApplication, {}, {}, QStringLiteral("Firefox"), {}};
        const AtspiRef window = tree.add(
            app, kRootPath,
            AccessibleTree::node(AtspiRole::frame,
                                 AtspiStates::of({AtspiState::active, AtspiState::showing})));
        const AtspiRef tabs = tree.add(app, window.path, {});
        const AtspiRef background =
            tree.add(app, tabs.path, AccessibleTree::node(AtspiRole::propertyPage, AtspiStates()));
        tree.add(app, background.path,
                 AccessibleTree::node(AtspiRole::documentWeb, AtspiStates(),
                                      {{"DocURL", "https://background.example/"}}));
        page = tree.add(app, tabs.path, {});
        browser.bus().registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible"), &tree,
                                            QDBusConnection::SubPath);
        // The fakes run in this process: the browser's process is ours.
        identity.processes[QCoreApplication::applicationPid()] = QStringLiteral("firefox");
    }

    void ownTheBus() { launcher.own(QStringLiteral("org.a11y.Bus")); }
    void showPage(const QString& address) {
        tree.add(browser.bus().baseService(), page.path,
                 AccessibleTree::node(AtspiRole::documentWeb,
                                      AtspiStates::of({AtspiState::showing}),
                                      {{"DocURL", address}}));
    }

    // One reading through the session bus, with how long it took.
    std::optional<TabReading> read(const QString& appId, qint64* tookMs = nullptr) {
        std::optional<TabReading> got;
        QElapsedTimer took;
        took.start();
        const TabReadHandle handle =
            reader.read(appId, [&](const TabReading& reading) { got = reading; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }, 6s));
        if (tookMs)
            *tookMs = took.elapsed();
        return got;
    }

    A11yBus a11yBus;
    DbusPeer launcher{QStringLiteral("a11y-launcher")};
    AccessibleTree registryTree;
    DbusPeer registry{QStringLiteral("a11y-registry")};
    AccessibleTree tree;
    DbusPeer browser{QStringLiteral("browser")};
    AtspiRef page;

    QtClock clock;
    FakeAppIdentity identity;
    DbusAtspiDesktop desktop;
    AtspiBrowserReader reader{clock, identity, desktop, {}, foreignPid(1)};
};

TEST_F(AtspiBrowserReaderTest, ReadsTheFrontTabsAddressFromTheAccessibilityTree) {
    ownTheBus();
    showPage(QStringLiteral("https://example.org/page"));
    EXPECT_EQ(read(QStringLiteral("firefox")), TabReading::of(QUrl("https://example.org/page")));
    // Again, on the connection already made; a screen reader alone turns accessibility on.
    a11yBus.isEnabled = false;
    a11yBus.screenReaderEnabled = true;
    EXPECT_EQ(read(QStringLiteral("firefox")), TabReading::of(QUrl("https://example.org/page")));
    EXPECT_EQ(read(QStringLiteral("chromium")),
              TabReading::unavailable(TabUnavailable::notRunning));
    // The browser was asked for its pages once.
    EXPECT_EQ(tree.attributesAsked, 1);
}

TEST_F(AtspiBrowserReaderTest, NoAccessibilityBusIsSaidAtOnceAndNoneIsStarted) {
    // The private bus could start the real launcher; asking must not.
    qint64 took = 0;
    // The detail names the launcher where at-spi2-core is installed, so the
    // user is told to start it rather than to install it.
    EXPECT_EQ(read(QStringLiteral("firefox"), &took),
              TabReading::unavailable(TabUnavailable::noAccessibilityBus,
                                      AccessibilityBusInstall::launcher()));
    EXPECT_LT(took, 1000);
    EXPECT_FALSE(QDBusConnection::sessionBus()
                     .interface()
                     ->isServiceRegistered(QStringLiteral("org.a11y.Bus"))
                     .value());
}

TEST_F(AtspiBrowserReaderTest, AccessibilitySwitchedOffIsSaid) {
    ownTheBus();
    showPage(QStringLiteral("https://example.org/page"));
    a11yBus.isEnabled = false;
    EXPECT_EQ(read(QStringLiteral("firefox")),
              TabReading::unavailable(TabUnavailable::accessibilityOff));
}

TEST_F(AtspiBrowserReaderTest, AWindowWithoutAShownPageHasNoAddress) {
    ownTheBus();
    // The first reading gives the pages it asked for time to appear; the
    // next one does not wait.
    qint64 took = 0;
    EXPECT_EQ(read(QStringLiteral("firefox"), &took),
              TabReading::unavailable(TabUnavailable::noAddress));
    EXPECT_GE(took, 1750);
    EXPECT_LT(took, 2900);
    EXPECT_EQ(read(QStringLiteral("firefox"), &took),
              TabReading::unavailable(TabUnavailable::noAddress));
    EXPECT_LT(took, 1000);
}

TEST_F(AtspiBrowserReaderTest, ABrowserThatNeverAnswersTimesOutWithinTheLimit) {
    ownTheBus();
    showPage(QStringLiteral("https://example.org/page"));
    tree.silent = true;
    qint64 took = 0;
    EXPECT_EQ(read(QStringLiteral("firefox"), &took),
              TabReading::unavailable(TabUnavailable::timedOut));
    EXPECT_GE(took, 2900);
    EXPECT_LT(took, 3500);
}

// The switch as the launcher reports it: on only with a bus that runs; a
// launcher that will not take the change leaves it off and says why.
TEST_F(AtspiBrowserReaderTest, TheAccessibilitySwitchTellsItsTrueState) {
    // What is installed decides what the user is told to do without a bus.
    QString installed;
    DbusAccessibilitySwitch accessibility(QDBusConnection::sessionBus(), nullptr,
                                          [&] { return installed; });
    const auto stateAfter = [&](const std::function<void()>& ask) {
        bool changed = false;
        const auto connection = QObject::connect(&accessibility, &AccessibilitySwitch::changed,
                                                 [&] { changed = true; });
        ask();
        waitUntil([&] { return changed; }, 3s);
        QObject::disconnect(connection);
        return accessibility.state();
    };
    using State = AccessibilitySwitch::State;
    EXPECT_EQ(stateAfter([&] { accessibility.refresh(); }), State::missing);
    EXPECT_EQ(stateAfter([&] { accessibility.turnOn(); }), State::missing);
    EXPECT_TRUE(accessibility.error().contains(QLatin1String("Install at-spi2-core")))
        << accessibility.error().toStdString();
    // Installed, but this desktop neither runs nor starts it.
    installed = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
    EXPECT_EQ(stateAfter([&] { accessibility.refresh(); }), State::missing);
    EXPECT_TRUE(accessibility.error().contains(QLatin1String("installed but not started")))
        << accessibility.error().toStdString();
    EXPECT_TRUE(accessibility.canStart());
    EXPECT_EQ(stateAfter([&] { accessibility.turnOn(); }), State::missing);
    EXPECT_FALSE(accessibility.error().contains(QLatin1String("Install")))
        << accessibility.error().toStdString();
    EXPECT_TRUE(accessibility.error().contains(installed + QStringLiteral(" when you log in")))
        << accessibility.error().toStdString();
    EXPECT_FALSE(accessibility.canStart());

    a11yBus.isEnabled = false;
    ownTheBus(); // the launcher coming is announced
    EXPECT_TRUE(waitUntil([&] { return accessibility.state() == State::off; }, 3s));
    a11yBus.screenReaderEnabled = true;
    EXPECT_EQ(stateAfter([&] { accessibility.refresh(); }), State::on);
    a11yBus.screenReaderEnabled = false;
    EXPECT_EQ(stateAfter([&] { accessibility.refresh(); }), State::off);
    // This launcher's switch cannot be set.
    EXPECT_EQ(stateAfter([&] { accessibility.turnOn(); }), State::off);
    EXPECT_FALSE(accessibility.error().isEmpty());

    // Switched on, but no bus runs: the launcher gives no address, or one
    // that takes no connection.
    a11yBus.isEnabled = true;
    for (const QString& address : {QString(), QStringLiteral("unix:path=/nonexistent/at-spi/bus")}) {
        a11yBus.address = address;
        EXPECT_EQ(stateAfter([&] { accessibility.refresh(); }), State::missing) << address.toStdString();
        EXPECT_TRUE(accessibility.error().contains(QLatin1String("does not run")))
            << accessibility.error().toStdString();
    }
}

// Started with the desktop's switch on, as after a restart: it says on by
// itself, before anyone asks; and it switches both ways.
TEST_F(AtspiBrowserReaderTest, TheAccessibilitySwitchIsKnownAtStartAndSwitchesBothWays) {
    using State = AccessibilitySwitch::State;
    ownTheBus();
    a11yBus.settable = true;
    DbusAccessibilitySwitch accessibility;
    ASSERT_TRUE(waitUntil([&] { return accessibility.state() == State::on; }, 3s));

    accessibility.turnOff();
    ASSERT_TRUE(waitUntil([&] { return accessibility.state() == State::off; }, 3s));
    EXPECT_FALSE(a11yBus.isEnabled);
    EXPECT_EQ(accessibility.error(), QString());
    accessibility.turnOn();
    ASSERT_TRUE(waitUntil([&] { return accessibility.state() == State::on; }, 3s));
    EXPECT_TRUE(a11yBus.isEnabled);
    EXPECT_EQ(accessibility.error(), QString());

    // The screen reader keeps it on: switching off says so.
    a11yBus.screenReaderEnabled = true;
    accessibility.turnOff();
    ASSERT_TRUE(waitUntil([&] { return !accessibility.error().isEmpty(); }, 3s));
    EXPECT_EQ(accessibility.state(), State::on);
    EXPECT_TRUE(accessibility.error().contains(QLatin1String("screen reader")));
}

// Where no launcher answers, the desktop's own setting may still be on: the
// switch shows it, follows it and switches it off by itself.
TEST_F(AtspiBrowserReaderTest, WithoutALauncherTheDesktopsSettingIsShownAndSwitchedOff) {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    const QString dconf = QStringLiteral("/usr/libexec/dconf-service");
    if (gsettings.isEmpty() || !QFile::exists(dconf))
        GTEST_SKIP() << "gsettings or dconf is missing (tools/setup.sh installs them)";
    Programs programs;
    programs.start(dconf, {});
    ASSERT_TRUE(waitUntil([] {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("ca.desrt.dconf"));
    }, 10s));
    const auto setInTheDesktop = [&](const char* value) {
        return QProcess::execute(gsettings, {QStringLiteral("set"),
                                             QStringLiteral("org.gnome.desktop.interface"),
                                             QStringLiteral("toolkit-accessibility"),
                                             QString::fromLatin1(value)}) == 0;
    };
    ASSERT_TRUE(setInTheDesktop("true"));

    using State = AccessibilitySwitch::State;
    DbusAccessibilitySwitch accessibility(QDBusConnection::sessionBus(), nullptr,
                                          [] { return QString(); });
    ASSERT_TRUE(waitUntil([&] {
        return accessibility.state() == State::missing && accessibility.settingOn();
    }, 5s));

    accessibility.turnOff();
    ASSERT_TRUE(waitUntil([&] { return !accessibility.settingOn(); }, 5s));
    EXPECT_EQ(accessibility.state(), State::missing);
    // Nothing installed to start a bus with: what the user can do.
    EXPECT_TRUE(accessibility.error().contains(QLatin1String("at-spi2-core")))
        << accessibility.error().toStdString();
    QProcess get;
    get.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                          QStringLiteral("toolkit-accessibility")});
    ASSERT_TRUE(get.waitForFinished(5000));
    EXPECT_EQ(get.readAllStandardOutput().trimmed(), "false");
    EXPECT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.a11y.Bus")))
        << "no launcher is started to switch it off";

    // Switched on again in the desktop, it is followed.
    ASSERT_TRUE(setInTheDesktop("true"));
    EXPECT_TRUE(waitUntil([&] { return accessibility.settingOn(); }, 5s));
    ASSERT_TRUE(setInTheDesktop("false"));
}

} // namespace

#include "AtspiBrowserReaderTest.moc"
