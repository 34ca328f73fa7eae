#pragma once

#include "platform/atspi/AtspiDesktop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMetaType>
#include <QObject>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// The accessibility tree over D-Bus (AT-SPI 2).
//
// The accessibility bus is the session bus's org.a11y.Bus (GetAddress, and
// org.a11y.Status); it is never started on Tessilor's account: a bus nobody
// started has no browser on it. Its connection is made from a pool thread,
// because QtDBus makes a caller wait while libdbus connects and says hello,
// and is then kept for as long as the bus keeps its address.
//
// Every call is asynchronous, and at most `kMaxCallsInFlight` are outstanding
// at once (the rest wait their turn), so a wide tree cannot flood a browser.
// A call's timeout only frees its place from a peer that never answers; it is
// longer than a reading's own limit, so the reading times out first and says
// so (D-Bus timeouts may fire a little early). Replies of an unexpected type
// count as errors.
class DbusAtspiDesktop final : public QObject, public AtspiDesktop {
    Q_OBJECT

public:
    static constexpr int kMaxCallsInFlight = 32;

    explicit DbusAtspiDesktop(QDBusConnection session = QDBusConnection::sessionBus(),
                              std::chrono::milliseconds callTimeout = std::chrono::seconds(5),
                              QObject* parent = nullptr);
    ~DbusAtspiDesktop() override;

    void reach(std::function<void(const AtspiBusState&)> done) override;
    void applications(Reply<QList<AtspiRef>> done) override;
    void processOf(const QString& bus, Reply<qint64> done) override;
    void name(const AtspiRef& object, Reply<QString> done) override;
    void children(const AtspiRef& object, Reply<QList<AtspiRef>> done) override;
    void extents(const AtspiRef& object, Reply<QRect> done) override;
    void facts(const AtspiRef& object, Reply<AtspiNodeFacts> done) override;
    void relationTargets(const AtspiRef& object, quint32 relation,
                         Reply<QList<AtspiRef>> done) override;
    void documentAttribute(const AtspiRef& document, const QString& attribute,
                           Reply<QString> done) override;
    void requestPages(const AtspiRef& application, Reply<bool> done) override;

    // Registers the (so) object reference with QtDBus (done by the constructor).
    static void registerTypes();

private:
    using Answer = std::function<void(const QDBusMessage& reply)>;

    // Sends `call` on `bus` when a slot is free; `answer` gets the reply or the error.
    void ask(const QDBusConnection& bus, QDBusMessage call, Answer answer);
    void sendWaiting();
    void a11yCall(const AtspiRef& object, const QString& interface, const QString& method,
                  const QVariantList& arguments, const QString& signature,
                  std::function<void(const QDBusMessage&)> onValue,
                  std::function<void(const QString&)> onError);

    void lookedUp(const QString& address, bool enabled);
    void connected(const QString& address, const QString& connectionName, bool ok);
    void tellReach(const AtspiBusState& state);
    void dropA11yConnection();

    struct Waiting {
        QDBusConnection bus;
        QDBusMessage call;
        Answer answer;
    };

    QDBusConnection session_;
    int callTimeoutMs_;
    std::optional<QDBusConnection> a11y_; // connected to a11yAddress_
    QString a11yAddress_;
    bool connecting_ = false;
    int connections_ = 0; // for unique connection names
    std::vector<std::function<void(const AtspiBusState&)>> reaching_;
    int inFlight_ = 0;
    std::deque<Waiting> waiting_;
};

QDBusArgument& operator<<(QDBusArgument& argument, const AtspiRef& ref);
const QDBusArgument& operator>>(const QDBusArgument& argument, AtspiRef& ref);
Q_DECLARE_METATYPE(AtspiRef)
