#include "report/ReadThread.h"

#include <QMetaObject>
#include <QObject>

ReadThread::~ReadThread() {
    stop();
}

void ReadThread::start(Read read, std::function<void()> arrived) {
    stop();
    running_ = true;
    stop_ = std::make_shared<std::atomic_bool>(false);
    const quint64 run = ++run_;
    thread_ = std::thread([this, run, stop = stop_, read = std::move(read),
                           arrived = std::move(arrived)]() mutable {
        read(*stop);
        if (stop->load())
            return;
        // Posted to the owner, so it is dropped if the owner goes first.
        QMetaObject::invokeMethod(
            &owner_,
            [this, run, arrived = std::move(arrived)] {
                // An outcome posted just before a stop, a wait or a new read
                // belongs to no running read.
                if (run != run_ || !running_)
                    return;
                join();
                running_ = false;
                arrived();
            },
            Qt::QueuedConnection);
    });
}

void ReadThread::join() {
    if (thread_.joinable())
        thread_.join();
}

void ReadThread::stop() {
    if (stop_)
        stop_->store(true);
    join();
    running_ = false;
}

bool ReadThread::wait() {
    if (!running_)
        return false;
    join();
    running_ = false;
    return true;
}
