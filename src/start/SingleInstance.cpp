#include "start/SingleInstance.h"

#include "start/SingleInstanceFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

#include <memory>

namespace {

constexpr qint64 maxMessage = 1 << 20;

// What one served connection has sent so far.
struct Incoming {
    QByteArray bytes;
    bool dropped = false;
};

// A socket bound to `path` and listening, for the user alone, or -1.
int bindListening(const QString& path, int backlog) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(descriptor, backlog) != 0) {
        ::close(descriptor);
        ::unlink(address.sun_path);
        return -1;
    }
    return descriptor;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : SingleInstance(std::move(socketPath), Options{}, parent) {}

SingleInstance::SingleInstance(QString socketPath, Options options, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), options_(options) {}

SingleInstance::~SingleInstance() {
    // Taken but never served: nobody will answer on it.
    if (claimed_ >= 0) {
        ::close(claimed_);
        QLocalServer::removeServer(socketPath_);
    }
}

QString SingleInstance::defaultSocketPath() {
    return SingleInstanceFolder::defaultFolder(::getuid()) + QStringLiteral("/tessilor.socket");
}

std::optional<QString> SingleInstance::folderProblem() const {
    return SingleInstanceFolder::prepare(QFileInfo(socketPath_).absolutePath(), ::getuid());
}

QByteArray SingleInstance::encode(const QStringList& files) {
    QJsonArray paths;
    for (const QString& file : files)
        paths.append(QFileInfo(file).absoluteFilePath());
    return QJsonDocument(QJsonObject{{QStringLiteral("open"), paths}, {QStringLiteral("show"), true}})
        .toJson(QJsonDocument::Compact);
}

std::optional<SingleInstance::Request> SingleInstance::parse(const QByteArray& bytes) {
    if (bytes.size() > maxMessage)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue open = object.value(QStringLiteral("open"));
    const QJsonValue show = object.value(QStringLiteral("show"));
    if (!open.isArray() || !show.isBool())
        return std::nullopt;
    Request request;
    request.show = show.toBool();
    for (const QJsonValue& path : open.toArray()) {
        // Only plain absolute paths: nothing here is run or resolved further.
        if (!path.isString() || !QDir::isAbsolutePath(path.toString()))
            return std::nullopt;
        request.files.append(path.toString());
    }
    return request;
}

bool SingleInstance::peerIsUser(const QLocalSocket& socket) const {
    const qintptr descriptor = socket.socketDescriptor();
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 &&
           ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == options_.peerUser;
}

bool SingleInstance::forwardToRunning(const QStringList& files, int timeoutMs) const {
    if (folderProblem())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The paths go only to a Tessilor of the same user.
    if (!peerIsUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(encode(files));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

SingleInstance::Claim SingleInstance::claim() {
    claimTried_ = true;
    if (claimed_ >= 0)
        return Claim::taken;
    if (const std::optional<QString> problem = folderProblem()) {
        qWarning("Tessilor: no hand-over socket, so a second start cannot reach this one: %s",
                 qPrintable(*problem));
        return Claim::unavailable;
    }
    // The socket file is removed before binding, so whether another Tessilor
    // answers on it is asked first.
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(500))
        return Claim::anotherAnswers;
    // A socket left by a process that died: nobody answers on it.
    QLocalServer::removeServer(socketPath_);
    claimed_ = bindListening(socketPath_, options_.maxConnections);
    return claimed_ >= 0 ? Claim::taken : Claim::unavailable;
}

bool SingleInstance::listen() {
    if (!claimTried_)
        claim();
    if (claimed_ < 0)
        return false;
    server_ = std::make_unique<QLocalServer>();
    server_->setMaxPendingConnections(options_.maxConnections);
    if (!server_->listen(qintptr(claimed_))) {
        server_.reset();
        return false;
    }
    claimed_ = -1; // the server's now
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    if (connections_ >= options_.maxConnections || !peerIsUser(*socket)) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++connections_;
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });

    auto incoming = std::make_shared<Incoming>();
    const auto drop = [socket, incoming] {
        incoming->dropped = true;
        socket->abort();
        socket->deleteLater();
    };
    // Closed when it stays silent; every chunk that arrives restarts the wait.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(options_.idleTimeout);
    connect(idle, &QTimer::timeout, socket, drop);
    idle->start();

    // Read as it arrives: once the peer has gone the socket reads nothing.
    connect(socket, &QLocalSocket::readyRead, socket, [socket, incoming, idle, drop] {
        incoming->bytes.append(socket->readAll());
        if (incoming->bytes.size() > maxMessage)
            drop();
        else
            idle->start();
    });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming] {
        socket->deleteLater();
        if (incoming->dropped)
            return;
        incoming->dropped = true; // read once
        if (const std::optional<Request> request = parse(incoming->bytes))
            emit requested(request->files, request->show);
    });
}
