// Histories written from rows, printed on a second thread: the same bytes as
// from the lists across many batches, and a failed write or a failed read
// stops both threads and reaches the caller.
#include "formats/BackupFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QDateTime t(QDate(2026, 3, 14), QTime(8, 0), Qt::UTC);

// Thousands of rows of every form: plain and escaped texts, known and
// unknown payloads, with and without a reason.
BackupFile longHistories() {
    BackupFile file;
    file.createdAt = t;
    const QByteArray unknown = "{\"focus\":{\"level\":2}}";
    for (int i = 0; i < 5000; ++i) {
        const QString card = i % 7 == 0 ? QStringLiteral("3:déc/\"%1\"").arg(i) : QString::number(i);
        file.reviewLogs.append({card, t.addSecs(i), i % 2 ? ReviewResult::missed : ReviewResult::correct,
                                i, ReviewContext::session});
        const QByteArray payload =
            i % 5 == 0 ? unknown
                       : EventPayload::cardAnswered(card, "d/e", ReviewResult::correct, i,
                                                    ReviewContext::interrupt)
                             .encoded();
        file.events.append(BackupFile::EventEntry::fromStored(
            QStringLiteral("id-%1").arg(i), t.addSecs(i), i % 3 ? "cardAnswered" : "escHold",
            i % 4 ? std::nullopt : std::optional<QString>(QStringLiteral("why ü %1").arg(i)),
            payload));
    }
    return file;
}

// The file's lists as store rows; reading fails at row `failAt`.
BackupFile::HistoryRows rowsOf(const BackupFile& file, qsizetype failAt = -1) {
    return {[&file, failAt](const auto& visit) {
                for (qsizetype i = 0; i < file.reviewLogs.size(); ++i) {
                    if (i == failAt)
                        throw std::runtime_error("the store went away");
                    const BackupFile::ReviewLogEntry& e = file.reviewLogs[i];
                    const QByteArray key = e.cardId.toUtf8();
                    visit({key, e.timestamp.toMSecsSinceEpoch(), e.result, e.responseMs, e.context});
                }
            },
            [&file](const auto& visit) {
                for (const BackupFile::EventEntry& e : file.events) {
                    const QByteArray id = e.id.toUtf8();
                    const QByteArray kind = e.kind.toUtf8();
                    const QByteArray reason = e.reason.value_or(QString()).toUtf8();
                    const QByteArray payload = e.storedPayload();
                    visit({id, e.timestamp.toMSecsSinceEpoch(), kind,
                           e.reason ? std::optional<QByteArrayView>(reason) : std::nullopt, payload});
                }
            }};
}

// Takes `room` bytes, then refuses every write.
class FullDevice : public QIODevice {
public:
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override {
        if (size > room_)
            return -1;
        room_ -= size;
        return size;
    }

private:
    qint64 room_;
};

QByteArray writtenFromRows(const BackupFile& file) {
    const BackupFile::HistoryRows rows = rowsOf(file);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    file.writeTo(buffer, &rows);
    return bytes;
}

TEST(BackupHistoryPipeline, RowsGiveTheListsBytesAcrossManyBatches) {
    const BackupFile file = longHistories();
    EXPECT_EQ(writtenFromRows(file), file.encoded());
    // Empty histories keep their brackets.
    EXPECT_EQ(writtenFromRows(BackupFile()), BackupFile().encoded());
}

TEST(BackupHistoryPipeline, AFailedWriteOrReadStopsTheWriting) {
    const BackupFile file = longHistories();
    const BackupFile::HistoryRows rows = rowsOf(file);
    // The device fills up inside the first history, then inside the second.
    for (const qint64 room : {qint64(100'000), file.encoded().indexOf("\"reviewLogs\"") + 50'000}) {
        FullDevice device(room);
        EXPECT_THROW(file.writeTo(device, &rows), std::runtime_error) << room;
    }
    const BackupFile::HistoryRows failing = rowsOf(file, 4000);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        file.writeTo(buffer, &failing);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the store went away");
    }
}

} // namespace
