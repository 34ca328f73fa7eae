#pragma once

#include "ui/decks/AnswerEdits.h"
#include "ui/decks/CardTableModel.h"
#include "ui/decks/RowListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AppServices;
class Card;
class Deck;
class ModelContext;
struct CuratedSet;

// The decks screen: the deck list with shares, the shown deck's header, units
// strip and card table, the card edit sheet, the curated decks and the export.
// Every change is one unit of work: saved whole, or rolled back with the
// store's error in AppServices::lastError. Decks are read afresh after every
// save of the store that wrote decks, units, cards or answers, whoever made it.
class DecksModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // An AppServices; anything else counts as none.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(CardTableModel* cards READ cards NOTIFY servicesChanged)
    Q_PROPERTY(RowListModel* deckRows READ deckRows CONSTANT)
    // The shown deck's header and units strip; empty without decks.
    Q_PROPERTY(QVariantMap shown READ shown NOTIFY decksChanged)
    // The shown deck's unit groups and every tile of them (each names its group).
    Q_PROPERTY(RowListModel* unitGroups READ unitGroups CONSTANT)
    Q_PROPERTY(RowListModel* unitTiles READ unitTiles CONSTANT)
    Q_PROPERTY(RowListModel* curatedRows READ curatedRows CONSTANT)
    Q_PROPERTY(QString removingCurated READ removingCurated NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool confirmDelete READ confirmDelete WRITE setConfirmDelete NOTIFY stateChanged)
    Q_PROPERTY(bool unitPickerOpen READ unitPickerOpen WRITE setUnitPickerOpen NOTIFY stateChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editChanged)
    Q_PROPERTY(QString editDetail READ editDetail NOTIFY editChanged)
    Q_PROPERTY(QString editPrompt READ editPrompt NOTIFY editChanged)
    // Changes only when an answer is added or removed or another card opens,
    // so the fields keep their focus while typed in.
    Q_PROPERTY(QStringList editAnswers READ editAnswers NOTIFY answerListChanged)

public:
    // Asks where to save an export, given the proposed file name; none cancels.
    using ExportTarget = std::function<std::optional<QString>(const QString& proposedName)>;

    explicit DecksModel(QObject* parent = nullptr);
    explicit DecksModel(AppServices& services, QObject* parent = nullptr);
    ~DecksModel() override;

    void setServices(AppServices* services);
    AppServices* services() const;
    void setExportTarget(ExportTarget target) { exportTarget_ = std::move(target); }
    // Where the curated deck files are read from; the compiled-in ones unless a test says.
    void setCuratedFolder(const QString& folder);

    CardTableModel* cards() const { return cards_; }
    RowListModel* deckRows() const { return deckRows_; }
    RowListModel* unitGroups() const { return unitGroups_; }
    RowListModel* unitTiles() const { return unitTiles_; }
    RowListModel* curatedRows() const { return curatedRows_; }
    QVariantList decks() const;
    QVariantMap shown() const { return shown_; }
    QVariantList curated() const;
    // The id of the deck shown: the one clicked, else the enabled deck of the
    // greatest weight, else the first; empty without decks.
    QString shownDeckID() const { return shownID_; }
    QString selectedID() const { return selectedID_; }
    QString removingCurated() const { return removingCurated_; }
    QString message() const { return message_; }
    bool confirmDelete() const { return confirmDelete_; }
    void setConfirmDelete(bool confirm);
    bool unitPickerOpen() const { return unitPickerOpen_; }
    void setUnitPickerOpen(bool open);
    bool editing() const { return editingCard_ != nullptr; }
    Card* editingCard() const { return editingCard_; }
    QString editDetail() const;
    QString editPrompt() const { return editPrompt_; }
    QStringList editAnswers() const;

    // The deck list and header.
    Q_INVOKABLE void select(const QString& deckID);
    Q_INVOKABLE void openBuilder();
    Q_INVOKABLE void startImport();
    Q_INVOKABLE void exportDeck();
    Q_INVOKABLE void editInBuilder(const QString& deckID);
    Q_INVOKABLE void deleteTapped(const QString& deckID);
    Q_INVOKABLE void setDeckEnabled(const QString& deckID, bool enabled);
    Q_INVOKABLE void applyShare(const QString& deckID, int percent);
    Q_INVOKABLE void setAnswerMode(const QString& deckID, int position);
    // The units strip.
    Q_INVOKABLE void makeCurrent(const QString& deckID, qint64 unitIndex);
    Q_INVOKABLE void pickUnit(const QString& deckID, qint64 unitIndex);
    // The card table and its edit sheet.
    Q_INVOKABLE void showAllRows();
    Q_INVOKABLE void beginCardEdit(const QString& cardKey);
    Q_INVOKABLE void cancelCardEdit();
    Q_INVOKABLE void setEditPrompt(const QString& text);
    Q_INVOKABLE void setEditAnswer(int position, const QString& text);
    Q_INVOKABLE void addEditAnswer();
    Q_INVOKABLE void removeEditAnswer(int position);
    Q_INVOKABLE void saveCardEdit();
    // The curated decks.
    Q_INVOKABLE void switchCurated(const QString& setID, bool on);
    Q_INVOKABLE void removeCurated(const QString& setID);
    Q_INVOKABLE void keepCurated();

signals:
    void servicesChanged();
    void decksChanged();
    void stateChanged();
    void editChanged();
    void answerListChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* services);
    ModelContext& context() const;

    // Reads the decks again and works out what is shown.
    void refresh();
    // Whether a save of these record types may change what the screen shows.
    static bool touchesShownRecords(const QStringList& entityNames);
    // Whether the rows were read.
    bool loadRows();
    void selectionChanged();
    void closeEdit();
    void setMessage(const QString& text);
    Deck* deckWithID(const QString& deckID) const;
    // Runs one change as a unit of work; on failure it is undone and the
    // error shown. Returns whether it was saved.
    bool commit(const std::function<void()>& change);
    void showError(const QString& text);
    void switchOn(const CuratedSet& set);

    QPointer<AppServices> services_;
    CardTableModel* cards_ = nullptr;
    QMetaObject::Connection didSave_;
    ExportTarget exportTarget_;
    QString curatedFolder_;

    QList<Deck*> deckList_;
    RowListModel* deckRows_;
    RowListModel* unitGroups_;
    RowListModel* unitTiles_;
    RowListModel* curatedRows_;
    QVariantMap shown_;
    QString shownID_;
    const Deck* shownDeck_ = nullptr; // a deck stored again under its id is another deck

    QString selectedID_;
    QString message_;
    QString removingCurated_;
    bool confirmDelete_ = false;
    bool unitPickerOpen_ = false;

    Card* editingCard_ = nullptr;
    QString editPrompt_;
    bool promptTouched_ = false;
    QList<AnswerEdits::Entry> editAnswers_;
};
