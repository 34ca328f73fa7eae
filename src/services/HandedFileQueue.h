#pragma once

#include "services/HandedFile.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

// Files handed to Tessilor, read one after the other on a pool thread so the
// main thread never waits on a file; each outcome is delivered on the main
// thread in the order the files were added. Files still waiting when the
// queue is destroyed are dropped, and a read under way is left to finish
// unheard.
class HandedFileQueue final : public QObject {
    Q_OBJECT
public:
    using Deliver = std::function<void(const HandedFile::Outcome&)>;

    explicit HandedFileQueue(Deliver deliver, QObject* parent = nullptr);
    ~HandedFileQueue() override;

    void add(const QString& path);
    // A file is being read or waits to be.
    bool busy() const { return reading_ != nullptr || !waiting_.empty(); }

private:
    void readNext();

    Deliver deliver_;
    std::deque<QString> waiting_;
    QFutureWatcher<HandedFile::Outcome>* reading_ = nullptr; // a child while a read runs
};
