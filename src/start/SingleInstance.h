#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One Tessilor per user. The first process listens on a socket in a folder
// that only the user can enter (see SingleInstanceFolder); a second start
// hands it the files it was asked to open and asks it to show its main
// window, then exits.
//
// A message is one JSON object, {"open": [absolute paths], "show": true},
// ended by the connection closing; anything else, or more than 1 MiB, is
// dropped. Both ends refuse a peer that runs as another user. A connection
// that sends nothing for `idleTimeout` is closed, and only a few are served
// at once.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The only user either end talks to: this process's own but in tests.
        uid_t peerUser = ::getuid();
        std::chrono::milliseconds idleTimeout{2000};
        int maxConnections = 8;
    };

    // `socketPath` defaults to tessilor.socket in SingleInstanceFolder's
    // default folder.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    SingleInstance(QString socketPath, Options options, QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // True when a running Tessilor of the same user took the files and the
    // request to show.
    bool forwardToRunning(const QStringList& files, int timeoutMs = 2000) const;
    enum class Claim {
        taken,
        // A running Tessilor answers on the socket.
        anotherAnswers,
        // The socket's folder is not the user's alone, or the socket cannot
        // be made.
        unavailable,
    };
    // Takes the socket for this process: the part of listening that needs no
    // application object, so a start can do it on another thread while that
    // object is made.
    Claim claim();
    // Starts serving the socket, claiming it first unless that was tried;
    // false unless it was taken.
    bool listen();
    // Why the socket's folder cannot be used, or none: it must be this
    // process's user's alone.
    std::optional<QString> folderProblem() const;

    // The message's parts, or nothing when it is not a valid message.
    struct Request {
        QStringList files;
        bool show = false;
    };
    static std::optional<Request> parse(const QByteArray& bytes);
    static QByteArray encode(const QStringList& files);

signals:
    // Another start asked for these files to be opened and the window shown.
    void requested(const QStringList& files, bool show);

private:
    bool peerIsUser(const QLocalSocket& socket) const;
    void serve(QLocalSocket* socket);

    QString socketPath_;
    Options options_;
    int connections_ = 0; // outlives the server, whose sockets count down as they go
    bool claimTried_ = false;
    int claimed_ = -1; // the socket taken, until the server serves it
    std::unique_ptr<QLocalServer> server_;
};
