#include "platform/atspi/DbusAtspiDesktop.h"

#include "platform/dbus/AccessibilityBusInstall.h"
#include "platform/dbus/DbusAbsence.h"
#include "platform/dbus/DbusBusReach.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFuture>

#include <memory>
#include <utility>

namespace {

const QString kA11yBus = QStringLiteral("org.a11y.Bus");
const QString kA11yBusPath = QStringLiteral("/org/a11y/bus");
const QString kA11yStatus = QStringLiteral("org.a11y.Status");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

const QString kDbus = QStringLiteral("org.freedesktop.DBus");
const QString kDbusPath = QStringLiteral("/org/freedesktop/DBus");

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kDocument = QStringLiteral("org.a11y.atspi.Document");
const QString kComponent = QStringLiteral("org.a11y.atspi.Component");
// ATSPI_COORD_TYPE_SCREEN
constexpr quint32 kScreenCoordinates = 0;
// What atk-bridge lists for a child that does not exist.
const QString kNullPath = QStringLiteral("/org/a11y/atspi/null");

QList<AtspiRef> withoutNull(QList<AtspiRef> refs) {
    refs.removeIf([](const AtspiRef& ref) { return ref.path == kNullPath || ref.bus.isEmpty(); });
    return refs;
}

QString errorOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    return QStringLiteral("unexpected reply (%1)").arg(reply.signature());
}

bool isValue(const QDBusMessage& reply, const QString& signature) {
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == signature;
}

// No bus to reach; what is installed says what the user can do.
AtspiBusState missing() {
    return {AtspiBusState::Outcome::missing, {}, AccessibilityBusInstall::launcher()};
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiRef& ref) {
    argument.beginStructure();
    // Registering the type writes an empty reference, whose path is none.
    argument << ref.bus << QDBusObjectPath(ref.path.isEmpty() ? QStringLiteral("/") : ref.path);
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiRef& ref) {
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> ref.bus >> path;
    argument.endStructure();
    ref.path = path.path();
    return argument;
}

void DbusAtspiDesktop::registerTypes() {
    qDBusRegisterMetaType<AtspiRef>();
    qDBusRegisterMetaType<QList<AtspiRef>>();
}

DbusAtspiDesktop::DbusAtspiDesktop(QDBusConnection session, std::chrono::milliseconds callTimeout,
                                   QObject* parent)
    : QObject(parent), session_(std::move(session)), callTimeoutMs_(int(callTimeout.count())) {
    registerTypes();
}

DbusAtspiDesktop::~DbusAtspiDesktop() {
    dropA11yConnection();
}

// --- calls

void DbusAtspiDesktop::ask(const QDBusConnection& bus, QDBusMessage call, Answer answer) {
    waiting_.push_back({bus, std::move(call), std::move(answer)});
    sendWaiting();
}

void DbusAtspiDesktop::sendWaiting() {
    while (inFlight_ < kMaxCallsInFlight && !waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        ++inFlight_;
        auto* pending =
            new QDBusPendingCallWatcher(next.bus.asyncCall(next.call, callTimeoutMs_), this);
        connect(pending, &QDBusPendingCallWatcher::finished, this,
                [this, pending, answer = std::move(next.answer)] {
                    pending->deleteLater();
                    --inFlight_;
                    const QDBusMessage reply = pending->reply();
                    sendWaiting();
                    answer(reply);
                });
    }
}

void DbusAtspiDesktop::a11yCall(const AtspiRef& object, const QString& interface,
                                const QString& method, const QVariantList& arguments,
                                const QString& signature,
                                std::function<void(const QDBusMessage&)> onValue,
                                std::function<void(const QString&)> onError) {
    if (!a11y_) {
        onError(QStringLiteral("not connected to the accessibility bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(object.bus, object.path, interface, method);
    call.setArguments(arguments);
    ask(*a11y_, call,
        [signature, onValue = std::move(onValue),
         onError = std::move(onError)](const QDBusMessage& reply) {
            if (isValue(reply, signature))
                onValue(reply);
            else
                onError(errorOf(reply));
        });
}

// --- the bus

void DbusAtspiDesktop::reach(std::function<void(const AtspiBusState&)> done) {
    reaching_.push_back(std::move(done));
    if (reaching_.size() > 1)
        return; // one look-up serves everyone who asks meanwhile

    struct LookUp {
        std::optional<QDBusMessage> address;
        std::optional<QDBusMessage> status;
    };
    auto lookUp = std::make_shared<LookUp>();
    const auto bothIn = [this, lookUp] {
        if (!lookUp->address || !lookUp->status)
            return;
        const QDBusMessage& address = *lookUp->address;
        if (!isValue(address, QStringLiteral("s"))) {
            if (meansAbsent(address))
                return tellReach(missing());
            return tellReach({AtspiBusState::Outcome::failed, errorOf(address)});
        }
        // A launcher without the status interface is taken as on.
        bool enabled = true;
        if (isValue(*lookUp->status, QStringLiteral("a{sv}"))) {
            const QVariantMap status = qdbus_cast<QVariantMap>(lookUp->status->arguments().first());
            // Either switch turns the toolkits' accessibility on.
            enabled = status.value(QStringLiteral("IsEnabled"), true).toBool() ||
                      status.value(QStringLiteral("ScreenReaderEnabled"), false).toBool();
        }
        lookedUp(address.arguments().first().toString(), enabled);
    };

    QDBusMessage getAddress = QDBusMessage::createMethodCall(kA11yBus, kA11yBusPath, kA11yBus,
                                                             QStringLiteral("GetAddress"));
    getAddress.setAutoStartService(false);
    ask(session_, getAddress, [lookUp, bothIn](const QDBusMessage& reply) {
        lookUp->address = reply;
        bothIn();
    });
    QDBusMessage getStatus = QDBusMessage::createMethodCall(kA11yBus, kA11yBusPath, kProperties,
                                                            QStringLiteral("GetAll"));
    getStatus.setArguments({kA11yStatus});
    getStatus.setAutoStartService(false);
    ask(session_, getStatus, [lookUp, bothIn](const QDBusMessage& reply) {
        lookUp->status = reply;
        bothIn();
    });
}

void DbusAtspiDesktop::lookedUp(const QString& address, bool enabled) {
    if (!enabled)
        return tellReach({AtspiBusState::Outcome::off, {}});
    if (address.isEmpty())
        return tellReach(missing());
    if (a11y_ && a11y_->isConnected() && a11yAddress_ == address)
        return tellReach({AtspiBusState::Outcome::ready, {}});
    // A new address means the bus was restarted: the old connection is dead.
    dropA11yConnection();
    const QString name =
        QStringLiteral("tessilor-a11y-%1-%2").arg(quintptr(this), 0, 16).arg(++connections_);
    connectElsewhere(address, name).then(this, [this, address, name](bool ok) {
        connected(address, name, ok);
    });
}

void DbusAtspiDesktop::connected(const QString& address, const QString& connectionName, bool ok) {
    if (!ok) {
        QDBusConnection::disconnectFromBus(connectionName);
        return tellReach(missing());
    }
    a11y_ = QDBusConnection(connectionName);
    a11yAddress_ = address;
    tellReach({AtspiBusState::Outcome::ready, {}});
}

void DbusAtspiDesktop::tellReach(const AtspiBusState& state) {
    // Taken out first: an answer may ask to reach the bus again.
    const auto waiting = std::exchange(reaching_, {});
    for (const auto& done : waiting)
        done(state);
}

void DbusAtspiDesktop::dropA11yConnection() {
    if (!a11y_)
        return;
    const QString name = a11y_->name();
    a11y_.reset();
    a11yAddress_.clear();
    QDBusConnection::disconnectFromBus(name);
}

// --- the tree

void DbusAtspiDesktop::applications(Reply<QList<AtspiRef>> done) {
    children({kRegistry, kRootPath}, std::move(done));
}

void DbusAtspiDesktop::processOf(const QString& bus, Reply<qint64> done) {
    a11yCall(
        {kDbus, kDbusPath}, kDbus, QStringLiteral("GetConnectionUnixProcessID"), {bus},
        QStringLiteral("u"),
        [done](const QDBusMessage& reply) {
            done(AtspiAnswer<qint64>::of(reply.arguments().first().toLongLong()));
        },
        [done](const QString& error) { done(AtspiAnswer<qint64>::failure(error)); });
}

void DbusAtspiDesktop::name(const AtspiRef& object, Reply<QString> done) {
    a11yCall(
        object, kProperties, QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")},
        QStringLiteral("v"),
        [done](const QDBusMessage& reply) {
            const QVariant value = qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
            if (value.metaType() == QMetaType::fromType<QString>())
                done(AtspiAnswer<QString>::of(value.toString()));
            else
                done(AtspiAnswer<QString>::failure(QStringLiteral("a name that is no text")));
        },
        [done](const QString& error) { done(AtspiAnswer<QString>::failure(error)); });
}

void DbusAtspiDesktop::children(const AtspiRef& object, Reply<QList<AtspiRef>> done) {
    a11yCall(
        object, kAccessible, QStringLiteral("GetChildren"), {}, QStringLiteral("a(so)"),
        [done](const QDBusMessage& reply) {
            done(AtspiAnswer<QList<AtspiRef>>::of(
                withoutNull(qdbus_cast<QList<AtspiRef>>(reply.arguments().first()))));
        },
        [done](const QString& error) { done(AtspiAnswer<QList<AtspiRef>>::failure(error)); });
}

void DbusAtspiDesktop::extents(const AtspiRef& object, Reply<QRect> done) {
    a11yCall(
        object, kComponent, QStringLiteral("GetExtents"), {kScreenCoordinates},
        QStringLiteral("(iiii)"),
        [done](const QDBusMessage& reply) {
            int x = 0, y = 0, width = 0, height = 0;
            const auto box = qvariant_cast<QDBusArgument>(reply.arguments().first());
            box.beginStructure();
            box >> x >> y >> width >> height;
            box.endStructure();
            done(AtspiAnswer<QRect>::of(QRect(x, y, width, height)));
        },
        [done](const QString& error) { done(AtspiAnswer<QRect>::failure(error)); });
}

void DbusAtspiDesktop::facts(const AtspiRef& object, Reply<AtspiNodeFacts> done) {
    // Role and states are asked together; the answer waits for both.
    struct Both {
        std::optional<quint32> role;
        std::optional<AtspiStates> states;
        QString error;
        int waiting = 2;
    };
    auto both = std::make_shared<Both>();
    const auto arrived = [both, done] {
        if (--both->waiting > 0)
            return;
        if (both->role && both->states)
            done(AtspiAnswer<AtspiNodeFacts>::of({*both->role, *both->states}));
        else
            done(AtspiAnswer<AtspiNodeFacts>::failure(both->error));
    };
    const auto failed = [both, arrived](const QString& error) {
        both->error = error;
        arrived();
    };
    a11yCall(
        object, kAccessible, QStringLiteral("GetRole"), {}, QStringLiteral("u"),
        [both, arrived](const QDBusMessage& reply) {
            both->role = reply.arguments().first().toUInt();
            arrived();
        },
        failed);
    a11yCall(
        object, kAccessible, QStringLiteral("GetState"), {}, QStringLiteral("au"),
        [both, arrived](const QDBusMessage& reply) {
            both->states =
                AtspiStates::fromWords(qdbus_cast<QList<quint32>>(reply.arguments().first()));
            arrived();
        },
        failed);
}

void DbusAtspiDesktop::relationTargets(const AtspiRef& object, quint32 relation,
                                       Reply<QList<AtspiRef>> done) {
    a11yCall(
        object, kAccessible, QStringLiteral("GetRelationSet"), {}, QStringLiteral("a(ua(so))"),
        [done, relation](const QDBusMessage& reply) {
            QList<AtspiRef> targets;
            const auto set = qvariant_cast<QDBusArgument>(reply.arguments().first());
            set.beginArray();
            while (!set.atEnd()) {
                quint32 type = 0;
                QList<AtspiRef> refs;
                set.beginStructure();
                set >> type >> refs;
                set.endStructure();
                if (type == relation)
                    targets += refs;
            }
            set.endArray();
            done(AtspiAnswer<QList<AtspiRef>>::of(withoutNull(targets)));
        },
        [done](const QString& error) { done(AtspiAnswer<QList<AtspiRef>>::failure(error)); });
}

void DbusAtspiDesktop::documentAttribute(const AtspiRef& document, const QString& attribute,
                                         Reply<QString> done) {
    a11yCall(
        document, kDocument, QStringLiteral("GetAttributeValue"), {attribute}, QStringLiteral("s"),
        [done](const QDBusMessage& reply) {
            done(AtspiAnswer<QString>::of(reply.arguments().first().toString()));
        },
        [done](const QString& error) { done(AtspiAnswer<QString>::failure(error)); });
}

void DbusAtspiDesktop::requestPages(const AtspiRef& application, Reply<bool> done) {
    a11yCall(
        application, kAccessible, QStringLiteral("GetAttributes"), {}, QStringLiteral("a{ss}"),
        [done](const QDBusMessage&) { done(AtspiAnswer<bool>::of(true)); },
        [done](const QString& error) { done(AtspiAnswer<bool>::failure(error)); });
}
