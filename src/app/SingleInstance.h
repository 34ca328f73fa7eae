#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLocalServer;

// One Tessilor per user. The first process listens on a socket in the user's
// runtime folder (private to the user); a second start hands it the files it
// was asked to open and asks it to show its main window, then exits.
//
// A message is one JSON object, {"open": [absolute paths], "show": true},
// ended by the connection closing; anything else, or more than 1 MiB, is
// dropped. Only the user's own processes can reach the socket.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // `socketPath` defaults to $XDG_RUNTIME_DIR/tessilor.socket (the temporary
    // folder with the user's name when there is no runtime folder).
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // True when a running Tessilor took the files and the request to show.
    bool forwardToRunning(const QStringList& files, int timeoutMs = 2000) const;
    // Starts listening; false when the socket cannot be made.
    bool listen();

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
    QString socketPath_;
    std::unique_ptr<QLocalServer> server_;
};
