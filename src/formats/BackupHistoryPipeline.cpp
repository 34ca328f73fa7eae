/*
 * Copies history rows into batches on the calling thread and lets a second thread turn each batch
 * into JSON text and write it to the device. run() builds a Pipeline, the read callback fills
 * current() and calls pushIfFull() after each row, and finish() then sends the last batch and
 * joins the worker. A bounded queue under one mutex links the two: a full queue holds back the
 * reader, an empty one the worker. A failure in the worker is stored, stops the reader at its next
 * push and is rethrown by finish().
 */
#include "formats/BackupHistoryPipeline.h"

#include "formats/BackupHistoryText.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A piece of a batch's own bytes.
struct Span {
    // An offset, not a pointer: the batch's bytes may move in memory as later rows are appended.
    qsizetype at = 0;
    qsizetype size = -1; // -1: none
};

struct ReviewRow {
    Span cardKey;
    qint64 timestampMs = 0;
    qint64 responseMs = 0;
    ReviewResult result = ReviewResult::correct;
    ReviewContext context = ReviewContext::interrupt;
};

// A row without a reason keeps the default span of size -1, so it stays distinct from an empty
// reason, whose size is 0.
struct EventRow {
    Span id;
    Span kind;
    Span reason;
    Span payload;
    qint64 timestampMs = 0;
};

// Rows copied out of the reader's views, which last only one row.
template <typename Row>
struct Batch {
    static constexpr std::size_t rowCount = 2048;

    QByteArray bytes;
    std::vector<Row> rows;

    // The offset is taken before the append: with 10 bytes held, a 3-byte text becomes {10, 3}.
    Span keep(QByteArrayView text) {
        const Span span{bytes.size(), text.size()};
        bytes.append(text);
        return span;
    }
    // The view points into `bytes`, so it holds only while the batch lives and nothing more is
    // kept in it. A span of size -1 must be ruled out first.
    QByteArrayView view(Span span) const {
        return QByteArrayView(bytes.constData() + span.at, span.size);
    }
    bool full() const { return rows.size() >= rowCount; }
};

// StoredReview takes the result before the response time, the reverse of ReviewRow's order.
BackupFile::StoredReview stored(const Batch<ReviewRow>& batch, const ReviewRow& row) {
    return {batch.view(row.cardKey), row.timestampMs, row.result, row.responseMs, row.context};
}

BackupFile::StoredEvent stored(const Batch<EventRow>& batch, const EventRow& row) {
    return {batch.view(row.id), row.timestampMs, batch.view(row.kind),
            row.reason.size < 0 ? std::nullopt : std::optional(batch.view(row.reason)),
            batch.view(row.payload)};
}

void append(QByteArray& out, const BackupFile::StoredReview& review, int depth) {
    BackupHistoryText::appendReview(out, review, depth);
}

void append(QByteArray& out, const BackupFile::StoredEvent& event, int depth) {
    BackupHistoryText::appendEvent(out, event, depth);
}

// Raised in the reader's thread once the worker has failed: stops reading.
struct WorkerStopped {};

template <typename Row>
class Pipeline {
public:
    // The worker starts in the body, when the mutex, the conditions and the flags it uses are
    // already set up.
    Pipeline(QIODevice& device, int depth) : device_(device), depth_(depth) {
        worker_ = std::thread([this] { work(); });
    }
    // Matters when reading throws something other than WorkerStopped and finish() is skipped:
    // destroying a joinable std::thread would end the program. The worker still writes the batches
    // already queued before it ends, so the device may hold part of the list. After finish() this
    // does nothing of effect.
    ~Pipeline() {
        close();
        if (worker_.joinable())
            worker_.join();
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    Batch<Row>& current() { return current_; }

    void pushIfFull() {
        if (current_.full())
            push();
    }

    // Hands over what is left, waits for the worker and passes on its failure.
    bool finish() {
        // The stop needs no handling here, because the failure behind it is rethrown below.
        try {
            push();
        } catch (const WorkerStopped&) {
        }
        close();
        // The join comes before `failure_` and `any_` are read without the lock: after it, the
        // worker can no longer change them.
        worker_.join();
        if (failure_)
            std::rethrow_exception(failure_);
        return any_;
    }

private:
    // Bounds the memory used: at most 8 batches of 2048 rows, 16384 rows, wait in the queue.
    static constexpr std::size_t queued = 8;
    static constexpr qsizetype chunkSize = 1 << 20;

    void push() {
        if (current_.rows.empty())
            return;
        std::unique_lock lock(mutex_);
        // `stopped_` is part of the condition because a failed worker takes no more batches;
        // waiting for space alone could then last forever.
        spaceFree_.wait(lock, [this] { return queue_.size() < queued || stopped_; });
        if (stopped_)
            throw WorkerStopped();
        queue_.push_back(std::move(current_));
        // A moved-from batch has no promised content, so the next rows start in a fresh one, whose
        // offsets begin at 0.
        current_ = {};
        rowsReady_.notify_one();
    }

    void close() {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        rowsReady_.notify_one();
    }

    void work() {
        // With a list at depth 1 this is a comma, a line break and 8 spaces; the first element
        // drops the first two characters and keeps the spaces.
        const QByteArray separator = ",\n" + QByteArray(4 * (depth_ + 1), ' ');
        QByteArray text;
        text.reserve(chunkSize + 64 * 1024);
        try {
            while (true) {
                Batch<Row> batch;
                {
                    std::unique_lock lock(mutex_);
                    rowsReady_.wait(lock, [this] { return !queue_.empty() || closed_; });
                    // The wait ended with nothing queued, so the pipeline is closed. Batches
                    // queued before closing are still printed, as this is checked before the flag
                    // matters.
                    if (queue_.empty())
                        break;
                    // Moved out under the lock but printed after it is released, so the reader can
                    // queue more rows meanwhile.
                    batch = std::move(queue_.front());
                    queue_.pop_front();
                    spaceFree_.notify_one();
                }
                for (const Row& row : batch.rows) {
                    // The first element follows the caller's "[\n" and indent.
                    text.append(any_ ? QByteArrayView(separator)
                                     : QByteArrayView(separator).sliced(2));
                    any_ = true;
                    append(text, stored(batch, row), depth_ + 1);
                    if (text.size() >= chunkSize)
                        write(text);
                }
            }
            // Writes the remainder that did not reach a full chunk.
            write(text);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept for
            // finish(). The notification wakes a reader waiting at a full queue, which then sees
            // `stopped_`.
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
            stopped_ = true;
            spaceFree_.notify_one();
        }
    }

    void write(QByteArray& text) {
        // A short write counts as a failure too, not only the -1 of an error.
        if (device_.write(text) != text.size())
            throw std::runtime_error(QStringLiteral("Could not write the backup: %1")
                                         .arg(device_.errorString())
                                         .toStdString());
        text.clear();
    }

    QIODevice& device_;
    const int depth_;
    // Used by the reader's thread alone, hence without the lock; the queue and the two flags below
    // are shared and need it.
    Batch<Row> current_;
    std::mutex mutex_;
    std::condition_variable rowsReady_;
    std::condition_variable spaceFree_;
    std::deque<Batch<Row>> queue_;
    bool closed_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
    bool any_ = false; // the worker's own
    std::thread worker_;
};

// Runs `read` (which fills the pipeline's batches) and finishes; a worker's
// failure wins over the stop it caused in the reader.
template <typename Row, typename Read>
bool run(QIODevice& device, int depth, const Read& read) {
    Pipeline<Row> pipeline(device, depth);
    try {
        read(pipeline);
    } catch (const WorkerStopped&) {
    }
    return pipeline.finish();
}

} // namespace

namespace BackupHistoryPipeline {

bool writeReviews(QIODevice& device, const BackupFile::HistoryRows& rows, int depth) {
    return run<ReviewRow>(device, depth, [&](Pipeline<ReviewRow>& pipeline) {
        rows.reviewLogs([&](const BackupFile::StoredReview& review) {
            Batch<ReviewRow>& batch = pipeline.current();
            batch.rows.push_back({batch.keep(review.cardKey), review.timestampMs,
                                  review.responseMs, review.result, review.context});
            pipeline.pushIfFull();
        });
    });
}

bool writeEvents(QIODevice& device, const BackupFile::HistoryRows& rows, int depth) {
    return run<EventRow>(device, depth, [&](Pipeline<EventRow>& pipeline) {
        rows.events([&](const BackupFile::StoredEvent& event) {
            Batch<EventRow>& batch = pipeline.current();
            EventRow row;
            row.id = batch.keep(event.id);
            row.kind = batch.keep(event.kind);
            // Without a reason the span keeps size -1, which stored() turns back into nullopt.
            if (event.reason)
                row.reason = batch.keep(*event.reason);
            row.payload = batch.keep(event.payload);
            row.timestampMs = event.timestampMs;
            batch.rows.push_back(row);
            pipeline.pushIfFull();
        });
    });
}

} // namespace BackupHistoryPipeline
