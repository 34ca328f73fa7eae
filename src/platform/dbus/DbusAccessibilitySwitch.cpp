/*
 * Finds out whether accessibility is on through a chain of asynchronous session-bus calls: a
 * refresh or a turn leads to GetAll, then GetAddress, then a trial connection to the address
 * given, and settle() and publish() turn the outcome into a state and an error. Looks are numbered
 * from looks_, and statusRead(), addressRead() and settle() drop one that is no longer the newest,
 * so overlapping looks cannot overwrite each other. Where no launcher answers, the desktop's
 * setting and the installed launcher decide what is shown instead.
 */
#include "platform/dbus/DbusAccessibilitySwitch.h"

#include "platform/dbus/DbusAbsence.h"
#include "platform/dbus/DbusBusReach.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kBus = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr int kTimeoutMs = 5000;

const QString kNoBus = QStringLiteral(
    "The desktop's accessibility bus does not run. Log out and in again; if it still does not, "
    "reinstall at-spi2-core.");
const QString kNotKeptOn = QStringLiteral(
    "The desktop did not keep accessibility on. Switch it on in your desktop's accessibility "
    "settings, or run: gsettings set org.gnome.desktop.interface toolkit-accessibility true");
const QString kScreenReader = QStringLiteral(
    "The desktop's screen reader keeps accessibility on; turn the screen reader off to turn "
    "this off.");
const QString kNotKeptOff = QStringLiteral(
    "The desktop did not turn accessibility off. Switch it off in your desktop's accessibility "
    "settings.");

// Hands `done` the reply or the error; a timeout arrives as an error message too, so `done` must
// check the type. The watcher is a child of `owner`, which is also the context of the connection,
// so once the owner is destroyed `done` is not run and a captured `this` cannot dangle.
template <typename Done> void ask(QDBusConnection& bus, QDBusMessage call, QObject* owner, Done done) {
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs), owner);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, owner,
                     [pending, done = std::move(done)] {
                         pending->deleteLater();
                         done(pending->reply());
                     });
}

} // namespace

DbusAccessibilitySwitch::DbusAccessibilitySwitch(QDBusConnection session, QObject* parent,
                                                 std::function<QString()> installedLauncher)
    : AccessibilitySwitch(parent), session_(std::move(session)),
      installedLauncher_(std::move(installedLauncher)), setting_(session_) {
    // announced() takes no arguments: the signal's contents are ignored and the whole status is
    // read afresh.
    session_.connect(kBus, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(announced()));
    auto* watcher =
        new QDBusServiceWatcher(kBus, session_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { refresh(); });
    // Without a launcher the desktop's setting speaks for itself.
    connect(&setting_, &ToolkitAccessibilitySetting::announced, this, [this] {
        if (launcherAbsent_)
            setting_.read();
    });
    // State and error stay as they are, but settingOn() may now answer differently; publishing the
    // same pair again compares it with what was last told.
    connect(&setting_, &ToolkitAccessibilitySetting::changed, this,
            [this] { publish(state_, error_); });
    connect(&setting_, &ToolkitAccessibilitySetting::written, this,
            &DbusAccessibilitySwitch::settingWritten);
    // Known from the start, whoever asks first.
    refresh();
}

DbusAccessibilitySwitch::~DbusAccessibilitySwitch() = default;

QString DbusAccessibilitySwitch::error() const {
    // With no launcher to ask, what is installed says what can be done; that
    // follows the setting and a failed start, whatever look told last.
    if (state_ == State::missing && launcherAbsent_ && error_.isEmpty())
        return AccessibilityBusInstall::whatToDo(installed_, startFailed_);
    return error_;
}

// True only where turning on has something new to try: a launcher is installed, none answers, and
// no start of it has failed.
bool DbusAccessibilitySwitch::canStart() const {
    return state_ == State::missing && launcherAbsent_ && !installed_.isEmpty() && !startFailed_;
}

bool DbusAccessibilitySwitch::settingOn() const {
    switch (state_) {
    case State::on:
        return true;
    case State::missing:
        // With no launcher, a setting that holds no value counts as off.
        return launcherAbsent_ ? setting_.value().value_or(false) : launcherSetting_;
    case State::off:
    case State::unknown:
        break;
    }
    return false;
}

void DbusAccessibilitySwitch::refresh() {
    read(std::nullopt);
}

// `turned` is empty for a refresh and holds the direction after a turn. Taking a new number makes
// the earlier looks stale at once, even one still waiting for its trial connection.
void DbusAccessibilitySwitch::read(std::optional<bool> turned) {
    const Look look{++looks_, turned};
    QDBusMessage call =
        QDBusMessage::createMethodCall(kBus, kPath, kProperties, QStringLiteral("GetAll"));
    call.setArguments({kStatus});
    // Messages allow auto-start by default; left so, a mere look would launch the service.
    call.setAutoStartService(false);
    ask(session_, call, this, [this, look](const QDBusMessage& reply) { statusRead(reply, look); });
}

void DbusAccessibilitySwitch::statusRead(const QDBusMessage& reply, const Look& look) {
    if (look.number != looks_)
        return;
    // The signature check also guarantees the argument that first() takes below. An error that
    // means absence brings in the desktop's setting; another failure, such as a timeout, leaves
    // launcherAbsent_ false and reports kNoBus.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a{sv}")) {
        const bool absent = reply.type() == QDBusMessage::ErrorMessage && meansAbsent(reply);
        if (absent && !launcherAbsent_)
            startFailed_ = false; // a launcher that went may start again
        launcherAbsent_ = absent;
        launcherSetting_ = false;
        if (absent) {
            lookForLauncher();
            setting_.read(); // its answer follows through changed()
        }
        return settle(look, State::missing, absent ? QString() : kNoBus);
    }
    launcherAbsent_ = false;
    startFailed_ = false;
    const QVariantMap status = qdbus_cast<QVariantMap>(reply.arguments().first());
    const bool screenReader = status.value(QStringLiteral("ScreenReaderEnabled")).toBool();
    // The screen reader alone is enough: with IsEnabled false and ScreenReaderEnabled true, the
    // look goes on to the address.
    launcherSetting_ = status.value(QStringLiteral("IsEnabled")).toBool() || screenReader;
    if (!launcherSetting_)
        return settle(look, State::off, look.turned == true ? kNotKeptOn : QString());
    // Switched on: it takes effect only with a bus that runs.
    QDBusMessage call = QDBusMessage::createMethodCall(kBus, kPath, kBus, QStringLiteral("GetAddress"));
    call.setAutoStartService(false);
    ask(session_, call, this, [this, look, screenReader](const QDBusMessage& address) {
        addressRead(address, screenReader, look);
    });
}

void DbusAccessibilitySwitch::addressRead(const QDBusMessage& reply, bool screenReader,
                                          const Look& look) {
    if (look.number != looks_)
        return;
    // An error or a reply of another type becomes an empty address, handled like a launcher that
    // gives none.
    const QString address = reply.type() == QDBusMessage::ReplyMessage &&
                                    reply.signature() == QLatin1String("s")
                                ? reply.arguments().first().toString()
                                : QString();
    if (address.isEmpty())
        return settle(look, State::missing, kNoBus);
    // QtDBus keeps connections by name for the whole process, and connecting under a name in use
    // returns the old connection untested. The object's address and a counter keep names apart:
    // its first check ends in -1, the next in -2.
    const QString name = QStringLiteral("tessilor-a11y-check-%1-%2")
                             .arg(quintptr(this), 0, 16)
                             .arg(++connections_);
    connectElsewhere(address, name).then(this, [this, name, look, screenReader](bool ok) {
        // Done before the look's number is checked, because the connection stays registered even
        // when it failed or a later look has started.
        QDBusConnection::disconnectFromBus(name);
        // An empty optional does not equal false, so a refresh goes on to reached(). Here a turn
        // off was accepted, yet the status still says on and the bus still takes connections.
        if (ok && look.turned == false)
            return settle(look, State::on, screenReader ? kScreenReader : kNotKeptOff);
        reached(ok, look);
    });
}

void DbusAccessibilitySwitch::reached(bool ok, const Look& look) {
    settle(look, ok ? State::on : State::missing, ok ? QString() : kNoBus);
}

void DbusAccessibilitySwitch::settle(const Look& look, State state, const QString& why) {
    if (look.number != looks_)
        return; // a later look answers
    // After a turn the error says whether it took. A refresh names what is
    // missing, and keeps a turn's error while the state it explains stands.
    QString error = why;
    // Say a turn on ended in State::off with kNotKeptOn: a refresh that finds off again keeps that
    // message, while one that finds on clears it. For State::missing the refresh's own `why`
    // stands.
    if (!look.turned && state != State::missing)
        error = state == state_ && state != State::on ? error_ : QString();
    publish(state, error);
}

// The members are assigned first because error(), settingOn() and canStart() are worked out from
// them. The comparison is with what was last told, since these answers also move with
// launcherAbsent_, installed_ and startFailed_ while state_ and error_ stand still.
void DbusAccessibilitySwitch::publish(State state, const QString& error) {
    const bool stateChanged = state != state_;
    state_ = state;
    error_ = error;
    const QString shown = this->error();
    const bool setting = settingOn();
    const bool start = canStart();
    if (!stateChanged && shown == publishedError_ && setting == publishedSetting_ &&
        start == publishedStart_)
        return;
    publishedError_ = shown;
    publishedSetting_ = setting;
    publishedStart_ = start;
    emit changed();
}

// installedLauncher_ must hold a function, as calling an empty one throws.
void DbusAccessibilitySwitch::lookForLauncher() {
    const QString found = installedLauncher_();
    if (found != installed_)
        startFailed_ = false; // another launcher, or one installed since, may start
    installed_ = found;
}

// turn() writes only false, so a setting that still reads true means the write did not hold.
void DbusAccessibilitySwitch::settingWritten() {
    // Switched off with no launcher to ask: the setting as it now reads.
    publish(state_, setting_.value().value_or(false) ? kNotKeptOff : QString());
}

// Turning on goes through Set even when no launcher answers, because this call may be
// auto-started, which is how the bus gets its launcher running.
void DbusAccessibilitySwitch::turn(bool on) {
    if (!on && state_ == State::missing && launcherAbsent_) {
        // No launcher to keep it: the setting is written as the desktop keeps it.
        setting_.write(false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kBus, kPath, kProperties, QStringLiteral("Set"));
    // Set takes its value as a D-Bus variant; without the QDBusVariant a plain boolean would be
    // sent and the signature would not match.
    call.setArguments(
        {kStatus, QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(QVariant(on)))});
    // Overtakes a look under way, whose answer could describe the status from before the Set.
    const int before = ++looks_;
    ask(session_, call, this, [this, on, before](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const Look look{before, on};
            if (meansAbsent(reply) || (on && launcherAbsent_)) {
                // No launcher answered, or the one asked to start failed:
                // what is installed says what to do, never the bus's error.
                launcherAbsent_ = true;
                // Must come before startFailed_ is updated: finding a different launcher clears
                // the flag, which would wipe out the failure being recorded.
                lookForLauncher();
                startFailed_ = startFailed_ || on;
                setting_.read();
                return settle(look, State::missing, QString());
            }
            // The state is left as it was; the error is shown because settle() passes on `why` for
            // a look that has `turned`.
            return settle(look, state_, reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
        }
        // An accepted Set does not show that the change took, so the status is read again with the
        // direction to compare against.
        read(on);
    });
}
