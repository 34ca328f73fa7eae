/*
 * Carries a list of process and window pairs through a small JSON file and back to the desktop.
 * save writes what encode produces, load reads it through decode, and giveBack compares each pair
 * with the live windows before acting, since the pairs may be out of date by then.
 */
#include "session/HiddenWindows.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QtDebug>

namespace HiddenWindows {

namespace {

const QString windowsKey = QStringLiteral("windows");
const QString pidKey = QStringLiteral("pid");
const QString windowKey = QStringLiteral("window");

// A whole number held exactly by a JSON number.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, as converting a double outside qint64's range is
    // undefined. Up to this bound a double holds each whole number exactly; 1.5 is refused because
    // it casts to 1, which differs.
    if (number < 0 || number > 9007199254740992.0 || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

} // namespace

QByteArray encode(const QList<Entry>& entries) {
    QJsonArray list;
    for (const Entry& entry : entries)
        list.append(QJsonObject{{pidKey, double(entry.pid)}, {windowKey, double(entry.window)}});
    return QJsonDocument(QJsonObject{{windowsKey, list}}).toJson(QJsonDocument::Compact);
}

std::optional<QList<Entry>> decode(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(windowsKey);
    if (!list.isArray())
        return std::nullopt;
    QList<Entry> entries;
    for (const QJsonValue& item : list.toArray()) {
        const auto pid = wholeNumber(item.toObject().value(pidKey));
        const auto window = wholeNumber(item.toObject().value(windowKey));
        // One bad item rejects the whole list. An item that is not an object has given no numbers
        // above either, as toObject() returns an empty object for it.
        if (!item.isObject() || !pid || !window)
            return std::nullopt;
        entries.append(Entry{*pid, AppWindows::WindowId(*window)});
    }
    return entries;
}

bool save(const QString& path, const QList<Entry>& entries) {
    // With nothing to list, a file that is already missing counts as success.
    if (entries.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    // QSaveFile puts the new content in place only at commit(), so a failure before that leaves
    // the earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(entries)) < 0 || !file.commit()) {
        qWarning().noquote() << "Could not write the hidden windows to" << path << file.errorString();
        return false;
    }
    return true;
}

QList<Entry> load(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "Could not read the hidden windows in" << path << file.errorString();
        return {};
    }
    const auto entries = decode(file.readAll());
    if (!entries) {
        qWarning().noquote() << "The hidden windows in" << path << "are not readable; ignored";
        return {};
    }
    return *entries;
}

void giveBack(const QList<Entry>& entries, AppWindows& windows) {
    QHash<qint64, QList<AppWindows::WindowId>> owned;
    for (const Entry& entry : entries) {
        // Each process is asked once, however many entries it has; no answer counts as no windows,
        // so its entries are skipped.
        if (!owned.contains(entry.pid))
            owned.insert(entry.pid, windows.windows(entry.pid).value_or(QList<AppWindows::WindowId>()));
        if (owned.value(entry.pid).contains(entry.window) &&
            windows.isMinimized(entry.window) == true)
            windows.setMinimized(entry.window, false);
    }
}

} // namespace HiddenWindows
