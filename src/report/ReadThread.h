#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;

// One read at a time on a thread of its own, for the QObject that holds this:
// the read's outcome is taken on that object's thread. A new read replaces a
// running one, a read that is stopped, replaced or waited for delivers
// nothing, and the holder's going stops the read and waits for its thread.
class ReadThread {
public:
    using Read = std::function<void(const std::atomic_bool& stop)>;

    // `owner` holds this and takes the outcomes.
    explicit ReadThread(QObject& owner) : owner_(owner) {}
    ~ReadThread();
    ReadThread(const ReadThread&) = delete;
    ReadThread& operator=(const ReadThread&) = delete;

    // Stops a running read, then runs `read` on a new thread; `read` touches
    // only what it was handed and gives up once `stop` is true. When it ends,
    // `arrived` runs on the owner's thread.
    void start(Read read, std::function<void()> arrived);
    // Stops a running read and waits for its thread.
    void stop();
    // Waits for a running read to end; false when none ran.
    bool wait();
    bool running() const { return running_; }

private:
    void join();

    QObject& owner_;
    bool running_ = false;
    quint64 run_ = 0;
    std::shared_ptr<std::atomic_bool> stop_;
    std::thread thread_;
};
