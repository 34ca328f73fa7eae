#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QProcess;

// The desktop's own accessibility setting, `toolkit-accessibility` of
// org.gnome.desktop.interface, read and written as the desktop keeps it,
// through its GSettings (the gsettings program). The accessibility bus's
// launcher keeps it in step with its switch; where no launcher runs, this is
// how the setting is still seen and switched off. Changes written through
// dconf are followed by its signal on the session bus; nothing is polled.
// Main thread only.
class ToolkitAccessibilitySetting final : public QObject {
    Q_OBJECT

public:
    // `program` is the gsettings to run; found on the PATH by default.
    explicit ToolkitAccessibilitySetting(QDBusConnection session = QDBusConnection::sessionBus(),
                                         QString program = QString(), QObject* parent = nullptr);
    ~ToolkitAccessibilitySetting() override;

    // As last read; none when it cannot be read (no gsettings, no such schema).
    std::optional<bool> value() const { return value_; }

    // Reads it again; changed() follows when the value is new.
    void read();
    // Writes it, then reads it back.
    void write(bool on);

signals:
    void changed();
    // A write was read back, taken or not.
    void written();
    // dconf announced a change under the desktop's interface settings.
    void announced();

private slots:
    void dconfNotified(const QString& prefix, const QStringList& changes, const QString& tag);

private:
    // Runs the next thing asked for, when nothing runs.
    void next();
    void finished(QProcess* process, bool wrote, bool readOk, const QByteArray& answer);

    QString program_;
    std::optional<bool> value_;
    QPointer<QProcess> running_;
    // Asked for while another run went on: a write, then a read.
    std::optional<bool> toWrite_;
    bool toRead_ = false;
    bool readingBack_ = false; // the read asked for is a written value's
};
