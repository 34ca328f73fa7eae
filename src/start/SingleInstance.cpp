#include "start/SingleInstance.h"

#include "start/SingleInstanceFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>

#include <memory>

namespace {

constexpr qint64 maxMessage = 1 << 20;

// What one served connection has sent so far.
struct Incoming {
    QByteArray bytes;
    bool dropped = false;
};

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : SingleInstance(std::move(socketPath), Options{}, parent) {}

SingleInstance::SingleInstance(QString socketPath, Options options, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)), options_(options) {}

SingleInstance::~SingleInstance() = default;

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

bool SingleInstance::listen() {
    if (const std::optional<QString> problem = folderProblem()) {
        qWarning("Tessilor: no hand-over socket, so a second start cannot reach this one: %s",
                 qPrintable(*problem));
        return false;
    }
    // Listening with user-only access replaces a socket file rather than
    // failing on it, so whether another Tessilor answers is asked first.
    QLocalSocket probe;
    probe.connectToServer(socketPath_);
    if (probe.waitForConnected(500))
        return false;
    // A socket left by a process that died: nobody answers on it.
    QLocalServer::removeServer(socketPath_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(options_.maxConnections);
    if (!server_->listen(socketPath_))
        return false;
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
