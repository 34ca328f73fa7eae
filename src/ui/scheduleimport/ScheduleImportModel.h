#pragma once

#include "core/Calendar.h"
#include "formats/ImportProblem.h"
#include "formats/ImportValidation.h"
#include "import/ScheduleImporter.h"
#include "ui/calendar/SessionEditorModel.h"
#include "ui/imports/HandedImport.h"
#include "ui/imports/ImportLoopModel.h"
#include "ui/resolver/ResolverModel.h"
#include "ui/scheduleimport/ScheduleReview.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppServices;

// The schedule import page: a checked schedule.json merged into a copy of
// the stored schedule, its overlaps resolved, reviewed, and only then saved
// to the calendar as one change. Steps: 1 check, 2 resolve, 3 review.
// Nothing is written before addToCalendar(); leaving drops everything.
// Main thread only.
class ScheduleImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The AppServices; anything else counts as none.
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(ImportLoopModel* loop READ loop CONSTANT)
    // A schedule file handed over while the page is shown.
    Q_PROPERTY(HandedImport* handed READ handed CONSTANT)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stepChanged)
    Q_PROPERTY(QStringList steps READ steps CONSTANT)
    Q_PROPERTY(QObject* resolver READ resolverObject NOTIFY resolverChanged)
    // The session editor open on the pending draft; null while closed.
    Q_PROPERTY(SessionEditorModel* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY reviewChanged)
    Q_PROPERTY(QString countsText READ countsText NOTIFY reviewChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY reviewChanged)
    Q_PROPERTY(QVariantList templateRows READ templateRows NOTIFY reviewChanged)
    Q_PROPERTY(QVariantList sessionRows READ sessionRows NOTIFY reviewChanged)

public:
    using KeyPair = ScheduleDraft::KeyPair;

    explicit ScheduleImportModel(QObject* parent = nullptr);
    explicit ScheduleImportModel(AppServices& services, QObject* parent = nullptr);
    ~ScheduleImportModel() override;

    void setServices(AppServices* services);

    ImportLoopModel* loop() { return &loop_; }
    HandedImport* handed() { return &handed_; }

    // The page came into view: a schedule text waiting for it is taken (and
    // withdrawn) into the loop; an import of another kind is left waiting.
    // No check runs. From then on a schedule file handed over while the page
    // is shown is taken the same way, after asking when an import is under
    // way; it brings the loop back with the new text.
    Q_INVOKABLE void consumePending();
    // The loop passed: its text is checked again, merged into the stored
    // schedule and either reviewed or, with overlaps, handed to the resolver.
    Q_INVOKABLE void checkPassed();
    // A review row: the editor opens on an imported session's first occurrence
    // (within 400 days of its start) of the pending draft, for the whole
    // session. A template row opens its earliest listed session. Nothing
    // happens without such an occurrence.
    Q_INVOKABLE void openEditor(const QString& sessionID);
    Q_INVOKABLE void openTemplate(const QString& templateID);
    // The editor's buttons: its save and its delete hand their draft to
    // editorSaved(); cancel drops the edit.
    Q_INVOKABLE void saveEditor();
    Q_INVOKABLE void removeEditor();
    Q_INVOKABLE void closeEditor();
    // The pending draft becomes the edited one (the store is not touched)
    // and the editor closes; overlaps left open the resolver again.
    void editorSaved(const ScheduleDraft& draft, const QList<KeyPair>& moved);
    Q_INVOKABLE void back();
    // Saves the pending schedule as one change and shows the calendar; a
    // failed save changes nothing and is shown.
    Q_INVOKABLE void addToCalendar();
    // Cancel: back to the calendar, nothing saved.
    Q_INVOKABLE void leave();

    // What the import loop asks of this kind.
    ImportValidation<ScheduleFile> validate(const QString& text) const;
    std::optional<QString> buildPrompt() const;
    QString fixupPrompt(const QList<ImportProblem>& problems) const;
    ImportLoopConfig loopConfig() const;

    int step() const { return step_; }
    const std::optional<ScheduleImporter::Pending>& pending() const { return pending_; }
    const QList<KeyPair>& movedIDs() const { return movedIDs_; }
    ResolverModel* resolver() const { return resolver_; }
    SessionEditorModel* editor() const { return editor_; }
    QList<ResolvedOccurrence> importedOccurrences() const;

    QString subtitle() const;
    static QStringList steps();
    bool hasPending() const { return pending_.has_value(); }
    QString countsText() const;
    QString rangeText() const;
    QVariantList templateRows() const;
    QVariantList sessionRows() const;

signals:
    void servicesChanged();
    void stepChanged();
    void resolverChanged();
    void editorChanged();
    void reviewChanged();
    // A handed file's text is in the loop, waiting for "Check it".
    void handedTextArrived();

private:
    QObject* servicesObject() const;
    QObject* resolverObject() const;
    void setServicesObject(QObject* services);
    Calendar calendar() const;
    QDateTime now() const;
    bool sabbathMode() const;
    std::optional<ScheduleReview::ActivePeriod> activePeriod() const;
    void setStep(int step);
    void openResolver();
    void closeResolver();
    void resolverCommitted();
    void setEditor(SessionEditorModel* editor);
    bool holdsWork() const;
    void takeHandedText(const QString& text);

    QPointer<AppServices> services_;
    ImportLoopModel loop_;
    HandedImport handed_;
    int step_ = 1;
    std::optional<ScheduleImporter::Pending> pending_;
    QList<KeyPair> movedIDs_;
    QPointer<ResolverModel> resolver_;
    QPointer<SessionEditorModel> editor_;
};
