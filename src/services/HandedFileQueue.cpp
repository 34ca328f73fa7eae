/*
 * Passes each path from a waiting queue to a pool thread and brings its outcome back through a
 * future watcher. A non-null watcher pointer marks a read under way, so adding during a read just
 * queues the path.
 */
#include "services/HandedFileQueue.h"

#include <QPromise>
#include <QThreadPool>

HandedFileQueue::HandedFileQueue(Deliver deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)) {}

HandedFileQueue::~HandedFileQueue() = default;

void HandedFileQueue::add(const QString& path) {
    waiting_.push_back(path);
    if (!reading_)
        readNext();
}

void HandedFileQueue::readNext() {
    if (waiting_.empty())
        return;
    const QString path = waiting_.front();
    waiting_.pop_front();

    // QPromise can be moved but not copied, so both sides share one through a pointer.
    auto promise = std::make_shared<QPromise<HandedFile::Outcome>>();
    promise->start();
    // The watcher reports on this thread; destroying it leaves the read unheard.
    auto* watcher = new QFutureWatcher<HandedFile::Outcome>(this);
    reading_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const HandedFile::Outcome outcome = watcher->result();
        watcher->deleteLater();
        reading_ = nullptr;
        deliver_(outcome);
        readNext();
    });
    // Set once the signal is connected, so a read that ends at once is still reported.
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(HandedFile::read(path));
        promise->finish();
    });
}
