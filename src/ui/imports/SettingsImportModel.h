#pragma once

#include "ui/imports/HandedImport.h"
#include "ui/imports/ImportLoopModel.h"
#include "ui/imports/SettingsChangeList.h"
#include "values/SettingsPatch.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppServices;

// The settings import page: the loop that checks a settings file (no build
// prompt), then the review of what it would change, then "Apply settings →",
// which writes the named settings and per-deck choices as one unit of work.
// Nothing of the file reaches the store before that.
class SettingsImportModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(ImportLoopModel* loop READ loop CONSTANT)
    // A settings file handed over while the page is shown.
    Q_PROPERTY(HandedImport* handed READ handed CONSTANT)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QVariantList changes READ changeList NOTIFY changesChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY changesChanged)
    Q_PROPERTY(QVariantList help READ help CONSTANT)

public:
    explicit SettingsImportModel(QObject* parent = nullptr);
    explicit SettingsImportModel(AppServices& services, QObject* parent = nullptr);
    ~SettingsImportModel() override;

    ImportLoopModel* loop() { return &loop_; }
    HandedImport* handed() { return &handed_; }
    int step() const { return step_; }
    const std::optional<SettingsPatch>& patch() const { return patch_; }
    const QList<SettingsChangeList::Change>& changes() const { return changes_; }
    QString summary() const { return SettingsChangeList::summary(changes_); }

    static ImportLoopConfig::Result validate(const QString& text);

    // Takes a waiting settings import into the loop when the page shows, and
    // any handed over while it is shown (asking first over an import under
    // way), which brings the loop back with the new text.
    Q_INVOKABLE void consumePending();
    // The loop's pass handler: decodes the text again and opens the review.
    Q_INVOKABLE void checkPassed();
    Q_INVOKABLE void back();
    Q_INVOKABLE void cancel();
    // Writes the file's settings and deck choices, saves once, and moves on
    // to Settings; a failed save stores nothing of it and the error shows. A
    // login item the system refuses to change is its own error: the rest of
    // the file still lands.
    Q_INVOKABLE void apply();

signals:
    void servicesChanged();
    void stepChanged();
    // A handed file's text is in the loop, waiting for "Check it".
    void handedTextArrived();
    void changesChanged();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* object);
    void setStep(int step);
    bool holdsWork() const;
    void takeHandedText(const QString& text);
    void refreshChanges();
    QVariantList changeList() const;
    static QVariantList help();

    QPointer<AppServices> services_;
    ImportLoopModel loop_;
    HandedImport handed_;
    int step_ = 0;
    std::optional<SettingsPatch> patch_;
    QList<SettingsChangeList::Change> changes_;
};
