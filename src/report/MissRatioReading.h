#pragma once

#include "report/ReadThread.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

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
    bool running() const { return read_.running(); }

signals:
    // The ratios asked for are in MissRatioCache.
    void finished();
    // The read failed; nothing was kept.
    void failed(const QString& error);

private:
    // What a read found: the ratios, or why there are none.
    struct Outcome {
        std::optional<QHash<qint64, double>> ratios;
        QString error;
    };
    void begin();
    void arrived(const Outcome& outcome);

    QPointer<ModelContext> context_;
    QString path_;
    QList<qint64> cardIds_;
    bool overtaken_ = false;
    quint64 forgettingsAtStart_ = 0;
    ReadThread read_{*this};
};
