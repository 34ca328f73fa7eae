#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

class ModelContext;

// Reads cards' miss ratios on a thread of its own, over a read-only
// connection to the store file, and keeps them in MissRatioCache on the main
// thread: a first read of every answer then holds up no frame. The numbers
// are those MissRatioCache::ratios gives. A read that a save of answers,
// cards or decks or a forgotten ratio overtakes is begun again; one whose
// owner goes is stopped and its thread waited for.
class MissRatioReading final : public QObject {
    Q_OBJECT

public:
    explicit MissRatioReading(ModelContext& context, QObject* parent = nullptr);
    ~MissRatioReading() override;

    // Starts reading the ratios of `cardIds`, replacing a running read.
    // Starts nothing and gives false when the store has no file or changes
    // are pending (the stored rows are not the whole history then).
    bool start(const QList<qint64>& cardIds);
    // Stops a running read; nothing of it is kept and no signal follows.
    void stop();
    bool running() const { return running_; }

signals:
    // The ratios asked for are in MissRatioCache.
    void finished();
    // The read failed; nothing was kept.
    void failed(const QString& error);

private:
    void begin();
    using Ratios = std::shared_ptr<const QHash<qint64, double>>;
    void arrived(quint64 run, const Ratios& ratios, const QString& error);
    void join();

    QPointer<ModelContext> context_;
    QString path_;
    QList<qint64> cardIds_;
    bool running_ = false;
    bool overtaken_ = false;
    quint64 forgettingsAtStart_ = 0;
    quint64 run_ = 0;
    std::shared_ptr<std::atomic_bool> stop_;
    std::thread thread_;
};
