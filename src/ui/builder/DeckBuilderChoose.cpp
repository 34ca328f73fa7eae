// Step 1: the curated sets and the drafts.

#include "ui/builder/DeckBuilderPage.h"

#include "db/FetchRequest.h"
#include "db/ModelContext.h"
#include "formats/DeckParser.h"
#include "import/CuratedSet.h"
#include "import/DeckImporter.h"
#include "model/Deck.h"
#include "model/DeckDraft.h"
#include "services/AppServices.h"
#include "store/StoreContainer.h"
#include "ui/builder/BuilderErrors.h"

#include <QFile>
#include <QVariantMap>

namespace {

std::optional<CuratedSet> setWithID(const QString& id) {
    for (const CuratedSet& set : CuratedSet::catalogue()) {
        if (set.id == id)
            return set;
    }
    return std::nullopt;
}

// Thrown where a curated file is missing from this build.
struct NotBundled : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

void DeckBuilderPage::refreshCurated() {
    QVariantList rows;
    const auto& summaries = CuratedSet::summaries();
    for (const CuratedSet& set : CuratedSet::catalogue()) {
        bool on = false;
        if (services_) {
            try {
                on = TessilorStore::deck(set.id, services_->context()) != nullptr;
            } catch (const std::exception&) {
                // A failed lookup shows the set off.
            }
        }
        rows.append(QVariantMap{
            {QStringLiteral("id"), set.id},
            {QStringLiteral("name"), set.name},
            {QStringLiteral("description"), set.description},
            {QStringLiteral("summary"), summaries.value(set.id, QStringLiteral("not bundled"))},
            {QStringLiteral("colour"), set.colourHex},
            {QStringLiteral("on"), on},
            {QStringLiteral("removing"), removing_ == set.id},
        });
    }
    if (rows != curated_) {
        curated_ = rows;
        emit curatedChanged();
    }
}

void DeckBuilderPage::refreshDrafts() {
    QVariantList rows;
    if (services_) {
        try {
            const QList<DeckDraft*> drafts = services_->context().fetch<DeckDraft>(
                FetchRequest().sortedBy(QStringLiteral("updatedAt"), false));
            for (const DeckDraft* draft : drafts) {
                const QString detail = draft->editingDeckID()
                                           ? QStringLiteral("editing an existing deck")
                                           : QStringLiteral("step ") +
                                                 QString::number(draft->step() + 1) +
                                                 QStringLiteral(" of 4");
                rows.append(QVariantMap{
                    {QStringLiteral("id"), draft->id()},
                    {QStringLiteral("title"),
                     draft->title().isEmpty() ? QStringLiteral("Untitled deck") : draft->title()},
                    {QStringLiteral("detail"), detail},
                });
            }
        } catch (const std::exception&) {
            // An unreadable store lists no drafts.
        }
    }
    if (rows != drafts_) {
        drafts_ = rows;
        emit draftsChanged();
    }
}

void DeckBuilderPage::switchOn(const QString& setID) {
    const auto set = setWithID(setID);
    if (!set || !services_)
        return;
    services_->clearLastError();
    ModelContext& context = services_->context();
    try {
        const auto url = set->url();
        if (!url)
            throw NotBundled((set->name + QStringLiteral(" is not in this build.")).toStdString());
        QFile file(*url);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const ParsedDeck parsed = DeckParser::parseData(file.readAll());

        UnitOfWork unit(context);
        DeckImporter importer(context, services_->events());
        const DeckImporter::Outcome outcome = importer.importDeck(parsed, now());
        if (Deck* deck = TessilorStore::deck(set->id, context); deck && deck->colorHex().isEmpty())
            deck->setColorHex(set->colourHex);
        unit.commit();

        services_->reloadState();
        model_.setMessage(set->name + QStringLiteral(": ") + QString::number(outcome.cardsAdded) +
                          QStringLiteral(" cards added. It is on; set its share in Decks."));
    } catch (const std::exception& error) {
        services_->setLastError(BuilderErrors::describe(error));
    }
    refreshCurated();
}

void DeckBuilderPage::askRemove(const QString& setID) {
    removing_ = setID;
    refreshCurated();
}

void DeckBuilderPage::keep() {
    removing_.reset();
    refreshCurated();
}

void DeckBuilderPage::removeCurated(const QString& setID) {
    const auto set = setWithID(setID);
    if (!set || !services_)
        return;
    ModelContext& context = services_->context();
    Deck* deck = nullptr;
    try {
        deck = TessilorStore::deck(set->id, context);
    } catch (const std::exception&) {
        // A failed lookup counts as already gone.
    }
    bool removed = true;
    if (deck) {
        try {
            UnitOfWork unit(context);
            context.remove(deck);
            unit.commit();
            services_->reloadState();
        } catch (const std::exception& error) {
            // The deck stays, on; only a removal the store kept is reported.
            services_->setLastError(BuilderErrors::describe(error));
            removed = false;
        }
    }
    removing_.reset();
    refreshCurated();
    if (removed)
        model_.setMessage(set->name + QStringLiteral(" removed. Switch it on again any time."));
}

void DeckBuilderPage::continueDraft(const QString& draftID) {
    if (!services_)
        return;
    try {
        if (DeckDraft* draft = services_->context().fetchFirst<DeckDraft>(
                FetchRequest().where(QStringLiteral("id"), draftID))) {
            model_.loadDraft(*draft);
            workKept_ = true;
        }
    } catch (const std::exception& error) {
        services_->setLastError(BuilderErrors::describe(error));
    }
}

void DeckBuilderPage::deleteDraft(const QString& draftID) {
    if (!services_)
        return;
    ModelContext& context = services_->context();
    try {
        if (DeckDraft* draft = context.fetchFirst<DeckDraft>(
                FetchRequest().where(QStringLiteral("id"), draftID))) {
            UnitOfWork unit(context);
            context.remove(draft);
            unit.commit();
        }
    } catch (const std::exception& error) {
        services_->setLastError(BuilderErrors::describe(error));
    }
    refreshDrafts();
}

void DeckBuilderPage::startOwn() {
    model_.reset();
    model_.setStep(DeckBuilderModel::Step::titleType);
}
