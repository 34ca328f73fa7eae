/*
 * Reads and writes one boolean desktop key by running the gsettings program, one process at a
 * time. read() and write() only note what is wanted and call next(), which starts a process when
 * none runs; finished() takes the outcome, emits the signals and calls next() again until nothing
 * is left. Each write is followed by a read, so value_ comes from what a get printed and not from
 * the value asked for. The dconf signal only leads to announced(); it starts no read.
 */
#include "platform/dbus/ToolkitAccessibilitySetting.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString kSchema = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("toolkit-accessibility");
const QString kPath = QStringLiteral("/org/gnome/desktop/interface/");

// A gsettings that hangs (a dconf that never answers) is given up.
constexpr int kTimeoutMs = 5000;

} // namespace

ToolkitAccessibilitySetting::ToolkitAccessibilitySetting(QDBusConnection session, QString program,
                                                         QObject* parent)
    : QObject(parent),
      program_(program.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("gsettings"))
                                 : std::move(program)) {
    session.connect(QString(), QStringLiteral("/ca/desrt/dconf/Writer/user"),
                    QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"), this,
                    SLOT(dconfNotified(QString, QStringList, QString)));
}

ToolkitAccessibilitySetting::~ToolkitAccessibilitySetting() {
    if (running_) {
        // waitForFinished() can emit the process's finished signal; still connected, it would run
        // finished() and next() in the middle of destruction.
        running_->disconnect(this);
        running_->kill();
        running_->waitForFinished(1000);
    }
}

// With the prefix "/org/gnome/desktop/" the change must read "interface/toolkit-accessibility", as
// changes are relative to the prefix. An empty list under such a folder counts as ours.
void ToolkitAccessibilitySetting::dconfNotified(const QString& prefix, const QStringList& changes,
                                                const QString&) {
    // One key changed (the prefix names it), or keys under a folder.
    const bool ours = prefix == kPath + kKey ||
                      (prefix.endsWith(u'/') && kPath.startsWith(prefix) &&
                       (changes.isEmpty() || changes.contains(kPath.mid(prefix.size()) + kKey)));
    if (ours)
        emit announced();
}

void ToolkitAccessibilitySetting::read() {
    toRead_ = true;
    next();
}

void ToolkitAccessibilitySetting::write(bool on) {
    // A later write replaces one that has not started, so only the last value wanted is run.
    toWrite_ = on;
    next();
}

void ToolkitAccessibilitySetting::next() {
    if (running_)
        return; // it runs the rest when it ends
    QStringList arguments;
    bool writing = false;
    if (toWrite_) {
        arguments = {QStringLiteral("set"), kSchema, kKey,
                     *toWrite_ ? QStringLiteral("true") : QStringLiteral("false")};
        toWrite_.reset();
        writing = true;
    } else if (toRead_) {
        arguments = {QStringLiteral("get"), kSchema, kKey};
        toRead_ = false;
    } else {
        return;
    }
    if (program_.isEmpty()) {
        // Without a program each request fails at once: a write passes through here twice, as set
        // and as get, and written() is emitted before write() returns.
        finished(nullptr, writing, false, {});
        return;
    }
    auto* process = new QProcess(this);
    running_ = process;
    connect(process, &QProcess::finished, this, [this, process, writing](int code, QProcess::ExitStatus status) {
        const bool ok = code == 0 && status == QProcess::NormalExit;
        finished(process, writing, ok, process->readAllStandardOutput().trimmed());
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, writing](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) // otherwise finished() follows
            finished(process, writing, false, {});
    });
    process->start(program_, arguments);
    // The process is the timer's context, so the timer is dropped with it. A killed process ends
    // as a crash, which finished() gets as a failed run.
    QTimer::singleShot(kTimeoutMs, process, [process] {
        if (process->state() != QProcess::NotRunning)
            process->kill();
    });
}

void ToolkitAccessibilitySetting::finished(QProcess* process, bool wrote, bool readOk,
                                           const QByteArray& answer) {
    if (process != nullptr) {
        process->disconnect(this);
        process->deleteLater();
    }
    running_ = nullptr;
    if (wrote) {
        // Whether it took is what reading it back shows.
        toRead_ = true;
        readingBack_ = true;
        next();
        return;
    }
    std::optional<bool> value;
    if (readOk && answer == "true")
        value = true;
    else if (readOk && answer == "false")
        value = false;
    // A write queued meanwhile postpones written(): after write(true) and, before its read ends,
    // write(false), it is emitted once, after the second value is read back.
    const bool backFromWrite = readingBack_ && !toWrite_;
    if (backFromWrite)
        readingBack_ = false;
    if (value != value_) {
        value_ = value;
        emit changed();
    }
    if (backFromWrite)
        emit written();
    next();
}
