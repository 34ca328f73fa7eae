#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

#include <memory>

namespace {

constexpr qint64 maxMessage = 1 << 20;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/tessilor-") + QString::number(getuid());
    return folder + QStringLiteral("/tessilor.socket");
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

bool SingleInstance::forwardToRunning(const QStringList& files, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(encode(files));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen() {
    QDir().mkpath(QFileInfo(socketPath_).absolutePath());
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
    if (!server_->listen(socketPath_))
        return false;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // Read as it arrives: once the peer has gone the socket reads nothing.
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, socket, [socket, received] {
                received->append(socket->readAll());
                if (received->size() > maxMessage)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
                socket->deleteLater();
                if (const std::optional<Request> request = parse(*received))
                    emit requested(request->files, request->show);
            });
        }
    });
    return true;
}
