#pragma once

#include "formats/BackupHistory.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <thread>
#include <vector>

// Plain history elements of one part of a block, read on a thread of its
// own while the stream reads the part before it. The stream takes them only
// when it arrives exactly where the part begins, as an element's start: then
// they are the very elements it would have read there itself. Elsewhere they
// are dropped. A part ends at its first element that is not plain.
class BackupHistoryPart {
public:
    BackupHistoryPart(QByteArray block, qsizetype start, qsizetype stop, bool reviews)
        : block_(std::move(block)), start_(start), stop_(stop), reviews_(reviews),
          thread_([this] { read(); }) {}
    BackupHistoryPart(const BackupHistoryPart&) = delete;
    BackupHistoryPart& operator=(const BackupHistoryPart&) = delete;
    ~BackupHistoryPart() { join(); }

    qsizetype start() const { return start_; }

    // Waits for the part; the elements read and where the last one ends.
    qsizetype take(BackupHistory& history, qsizetype& count) {
        join();
        if (reviews_)
            history.addRead(reviewRows_);
        else
            history.addRead(eventRows_, payloads_);
        count = reviews_ ? reviewRows_.size() : eventRows_.size();
        return end_;
    }
    void join() {
        if (thread_.joinable())
            thread_.join();
    }

private:
    void read();

    QByteArray block_;
    qsizetype start_;
    qsizetype stop_;
    bool reviews_;
    qsizetype end_ = 0;
    QList<BackupHistory::PlainReview> reviewRows_;
    QList<BackupHistory::PlainEvent> eventRows_;
    QByteArray payloads_;
    std::thread thread_; // last: starts once the rest is set
};

// The parts of the rest of the block after `from`, each read on its own
// thread; none when the block is small or only one processor is at hand.
std::vector<std::unique_ptr<BackupHistoryPart>> startHistoryParts(const QByteArray& block,
                                                                  qsizetype from, bool reviews);
