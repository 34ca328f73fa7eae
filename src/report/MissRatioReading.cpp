#include "report/MissRatioReading.h"

#include "db/ModelContext.h"
#include "model/MissRatioCache.h"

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
        if (read_.running() && touchesAnswers(entityNames))
            overtaken_ = true;
    });
}

MissRatioReading::~MissRatioReading() = default; // the read thread stops first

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
    overtaken_ = false;
    forgettingsAtStart_ = MissRatioCache::forgettings(*context_);
    auto outcome = std::make_shared<Outcome>();
    read_.start(
        [outcome, path = path_, ids = cardIds_](const std::atomic_bool& stop) {
            try {
                outcome->ratios = MissRatioCache::readStored(path, ids, stop);
            } catch (const std::exception& failure) {
                outcome->error = QString::fromUtf8(failure.what());
                if (outcome->error.isEmpty())
                    outcome->error = QStringLiteral("The answers could not be read.");
            }
        },
        [this, outcome] { arrived(*outcome); });
}

void MissRatioReading::stop() {
    read_.stop();
}

void MissRatioReading::arrived(const Outcome& outcome) {
    if (!context_)
        return;
    if (!outcome.error.isEmpty()) {
        emit failed(outcome.error);
        return;
    }
    if (!outcome.ratios)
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
    for (auto ratio = outcome.ratios->cbegin(); ratio != outcome.ratios->cend(); ++ratio)
        MissRatioCache::remember(*context_, ratio.key(), ratio.value());
    emit finished();
}
