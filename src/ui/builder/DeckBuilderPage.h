#pragma once

#include "formats/ImportProblem.h"
#include "ui/builder/CardEdits.h"
#include "ui/builder/DeckBuilderModel.h"
#include "ui/imports/ImportLoopModel.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppServices;
class Deck;

// The deck builder page over the service container: it owns the builder's
// model, takes over a deck file or an edit request handed to it, lists the
// curated sets and the drafts, and carries out each step's commands. Every
// change to the store is one unit of work; a failure is rolled back and shown
// in the container's `lastError` or the model's message. The page goes with
// its view (another section, the window put away, Tessilor quitting) and
// keeps unfinished work as a draft as it goes. Main thread only.
class DeckBuilderPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An AppServices; anything else counts as none.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(DeckBuilderModel* model READ model CONSTANT)
    // Step 3's import loop, configured for decks.
    Q_PROPERTY(ImportLoopModel* loop READ loop CONSTANT)
    Q_PROPERTY(QVariantList curated READ curated NOTIFY curatedChanged)
    Q_PROPERTY(QVariantList drafts READ drafts NOTIFY draftsChanged)
    Q_PROPERTY(QVariantList help READ help NOTIFY helpChanged)
    // Bumped whenever anything card() shows may have changed.
    Q_PROPERTY(int cardsRevision READ cardsRevision NOTIFY cardsChanged)
    Q_PROPERTY(QVariantList unitOptions READ unitOptions NOTIFY cardsChanged)
    Q_PROPERTY(QString listStatus READ listStatus NOTIFY cardsChanged)
    Q_PROPERTY(bool listComplete READ listComplete NOTIFY cardsChanged)
    Q_PROPERTY(bool canCommit READ canCommit NOTIFY cardsChanged)
    // Which stored deck the commit updates, in words; empty for a new deck
    // and for a deck opened for editing.
    Q_PROPERTY(QString updateNote READ updateNote NOTIFY cardsChanged)
    // The still scene the page is rendered as (a string), or undefined in
    // ordinary use; the view hands it down from its environment.
    Q_PROPERTY(QVariant snapshotScene READ snapshotScene WRITE setSnapshotScene NOTIFY snapshotSceneChanged)

public:
    explicit DeckBuilderPage(QObject* parent = nullptr);
    explicit DeckBuilderPage(AppServices& services, QObject* parent = nullptr);
    // Saves work not yet kept as a draft, by the rule of "Back to Decks"; a
    // draft that cannot be saved is reported in the container's `lastError`.
    ~DeckBuilderPage() override;

    void setServices(AppServices* services);
    DeckBuilderModel* model() { return &model_; }
    ImportLoopModel* loop() { return &loop_; }

    QVariantList curated() const { return curated_; }
    QVariantList drafts() const { return drafts_; }
    QVariantList help() const;
    // What row `row` shows: prompt, answers, unit, unitName, distractors, hint.
    Q_INVOKABLE QVariantMap card(int row) const;
    // The prompt column's share of `room` (the answers take the rest), as in
    // the card table, at least 180 wide while there is room for it.
    Q_INVOKABLE qreal promptWidth(qreal room, qreal promptNeed, qreal answersNeed) const;
    int cardsRevision() const { return cardsRevision_; }
    QVariantList unitOptions() const;
    QString listStatus() const;
    bool listComplete() const;
    bool canCommit() const { return model_.builtFile().has_value(); }
    QString updateNote() const;

    // Takes over a queued deck file (step 3) or an edit request (step 4, or
    // the step of that deck's draft). Runs when the page is shown and when
    // either arrives while it is. A page rendered as a still scene shows
    // that scene instead and leaves the handed work where it is.
    Q_INVOKABLE void applyPending();
    // Fills the builder with the sample content of a still scene:
    // "builder-title", "builder-ai", "builder-review"; any other name shows
    // step 1. Writes nothing to the store.
    Q_INVOKABLE void applySnapshotScene(const QString& scene);
    const QVariant& snapshotScene() const { return snapshotScene_; }
    void setSnapshotScene(const QVariant& scene);
    // "Back to Decks": keeps unfinished work as a draft, and stays when the
    // draft cannot be saved.
    Q_INVOKABLE void backToDecks();

    // Step 1.
    Q_INVOKABLE void switchOn(const QString& setID);
    Q_INVOKABLE void askRemove(const QString& setID);
    Q_INVOKABLE void keep();
    Q_INVOKABLE void removeCurated(const QString& setID);
    Q_INVOKABLE void continueDraft(const QString& draftID);
    Q_INVOKABLE void deleteDraft(const QString& draftID);
    Q_INVOKABLE void startOwn();

    // Step 2: moves to `step` (aiLoop or review) when the title is not blank.
    Q_INVOKABLE void leaveTitleStep(int step);
    Q_INVOKABLE void setMultipleChoice(bool multipleChoice);

    // Step 3: the loop's configuration follows the title, unit word, answer
    // mode and deck id.
    ImportLoopConfig deckLoopConfig();
    // Checks a pasted deck file; one that passes becomes the cards.
    struct DeckCheck {
        QList<ImportProblem> problems;
        QString summary; // "3 cards · 2 units", empty without cards
        bool passed = false;
    };
    DeckCheck checkDeckText(const QString& text);
    // After a passing check: the work is kept as a draft and shown on step 4.
    Q_INVOKABLE void deckLoopPassed();

    // Step 4.
    Q_INVOKABLE void addCard() { model_.addCard(); }
    Q_INVOKABLE void addUnit() { model_.addUnit(); }
    Q_INVOKABLE void openEditor(int row) { model_.setEditingRow(row); }
    Q_INVOKABLE void closeEditor() { model_.setEditingRow(std::nullopt); }
    Q_INVOKABLE void removeCard(int row) { model_.removeCard(row); }
    Q_INVOKABLE void setCardPrompt(int row, const QString& text);
    Q_INVOKABLE void setCardAnswers(int row, const QString& text);
    Q_INVOKABLE void setCardUnit(int row, qint64 unit);
    Q_INVOKABLE void setCardDistractors(int row, const QString& text);
    Q_INVOKABLE void setCardHint(int row, const QString& text);
    Q_INVOKABLE void saveAsDraft();
    // Stores the built deck as one unit of work: a deck file that names a
    // stored deck's id updates that deck, whose cards keep their progress; a
    // new deck never takes the place of another (a taken id gets "-2", "-3",
    // …); an edited deck loses the cards the builder removed; the draft goes
    // with it.
    Q_INVOKABLE void commit();

signals:
    void servicesChanged();
    void curatedChanged();
    void draftsChanged();
    void helpChanged();
    void cardsChanged();
    // A handed deck file was put into the loop, ready to be checked.
    void loopTextArrived();
    void snapshotSceneChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    QDateTime now() const;
    void refreshCurated();
    void refreshDrafts();
    bool inSnapshot() const { return snapshotScene_.typeId() == QMetaType::QString; }
    void takeHandedWork();
    void takePendingImport();
    void takeEditRequest();
    // Past step 1 with cards, a checked text or a title.
    bool holdsWork() const;
    // Saves any work its draft does not hold yet; false, with the reason in
    // the model's message, when it could not be saved.
    bool keepWork();
    // Writes the work to its draft; the draft then holds it until it changes.
    bool writeDraft(const QDateTime& at, const std::optional<QByteArray>& cards);
    bool writeDraft() { return writeDraft(now(), model_.draftFileData()); }
    void editCard(int row, const CardEdits::Change& change);
    QString freeDeckID(const QString& id) const;
    // The stored deck whose id the adopted deck file names, if any.
    const Deck* deckTheFileNames() const;

    QPointer<AppServices> services_;
    QList<QMetaObject::Connection> connections_;
    DeckBuilderModel model_;
    ImportLoopModel loop_;
    std::optional<QString> removing_;
    QVariant snapshotScene_;
    QVariantList curated_;
    QVariantList drafts_;
    int cardsRevision_ = 0;
    bool takingHandedWork_ = false;
    // The draft holds the work as it is: just saved or resumed, unchanged since.
    bool workKept_ = false;
};
