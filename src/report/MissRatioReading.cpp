#include "report/MissRatioReading.h"

#include "db/ModelContext.h"
#include "model/MissRatioCache.h"

#include <QMetaObject>

namespace {

// What a ratio depends on: the answers, and the cards and decks whose
// deletion takes answers with it.
bool touchesAnswers(const QStringList& entityNames) {
    for (const char* name : {"ReviewLog", "Card", "Deck"}) {
        if (entityNames.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

MissRatioReading::MissRatioReading(ModelContext& context, QObject* parent)
    : QObject(parent), context_(&context) {
    connect(&context, &ModelContext::didSave, this, [this](const QStringList& entityNames) {
        if (running_ && touchesAnswers(entityNames))
            overtaken_ = true;
    });
}

MissRatioReading::~MissRatioReading() {
    stop();
}

bool MissRatioReading::start(const QList<qint64>& cardIds) {
    stop();
    if (!context_ || context_->hasChanges())
        return false;
    path_ = MissRatioCache::storePath(*context_);
    if (path_.isEmpty())
        return false;
    cardIds_ = cardIds;
    begin();
    return true;
}

void MissRatioReading::begin() {
    running_ = true;
    overtaken_ = false;
    forgettingsAtStart_ = MissRatioCache::forgettings(*context_);
    stop_ = std::make_shared<std::atomic_bool>(false);
    const quint64 run = ++run_;
    // The thread touches only its own copies and posts its outcome to this
    // object, which waits for the thread before it goes.
    thread_ = std::thread([this, run, stop = stop_, path = path_, ids = cardIds_] {
        Ratios ratios;
        QString error;
        try {
            if (auto read = MissRatioCache::readStored(path, ids, *stop))
                ratios = std::make_shared<const QHash<qint64, double>>(std::move(*read));
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
            if (error.isEmpty())
                error = QStringLiteral("The answers could not be read.");
        }
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, run, ratios, error] { arrived(run, ratios, error); }, Qt::QueuedConnection);
    });
}

void MissRatioReading::join() {
    if (thread_.joinable())
        thread_.join();
}

void MissRatioReading::stop() {
    if (stop_)
        stop_->store(true);
    join();
    running_ = false;
}

void MissRatioReading::arrived(quint64 run, const Ratios& ratios, const QString& error) {
    // An outcome posted just before a stop belongs to no running read.
    if (run != run_ || !running_)
        return;
    join();
    running_ = false;
    if (!context_)
        return;
    if (!error.isEmpty()) {
        emit failed(error);
        return;
    }
    if (!ratios)
        return;
    if (overtaken_ || MissRatioCache::forgettings(*context_) != forgettingsAtStart_) {
        // Read again; with changes pending the stored rows are not the whole
        // history, so the context's own merged read has to serve.
        if (!context_->hasChanges()) {
            begin();
            return;
        }
        try {
            MissRatioCache::ratios(*context_, cardIds_);
        } catch (const std::exception& failure) {
            emit failed(QString::fromUtf8(failure.what()));
            return;
        }
        emit finished();
        return;
    }
    for (auto ratio = ratios->cbegin(); ratio != ratios->cend(); ++ratio)
        MissRatioCache::remember(*context_, ratio.key(), ratio.value());
    emit finished();
}
