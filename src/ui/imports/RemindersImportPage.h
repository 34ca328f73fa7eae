#pragma once

#include "ui/imports/HandedImport.h"
#include "ui/imports/ImportLoopModel.h"
#include "ui/imports/RemindersImportModel.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppServices;

// The reminders import page: the loop that checks a reminders file written
// by an AI assistant, the review of its rows, and "Add to reminders →", which
// applies the file and marks its past items done as one unit of work.
// Nothing reaches the store before that.
class RemindersImportPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* services READ servicesObject WRITE setServicesObject NOTIFY servicesChanged)
    Q_PROPERTY(ImportLoopModel* loop READ loop CONSTANT)
    // A reminders file handed over while the page is shown.
    Q_PROPERTY(HandedImport* handed READ handed CONSTANT)
    Q_PROPERTY(RemindersImportModel* review READ review CONSTANT)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(QVariantList help READ help CONSTANT)

public:
    explicit RemindersImportPage(QObject* parent = nullptr);
    explicit RemindersImportPage(AppServices& services, QObject* parent = nullptr);
    ~RemindersImportPage() override;

    ImportLoopModel* loop() { return &loop_; }
    HandedImport* handed() { return &handed_; }
    RemindersImportModel* review() { return &review_; }
    int step() const { return step_; }

    static ImportLoopConfig::Result validate(const QString& text);
    // "Reminders: 2 categories added, 0 updated; 5 reminders added, 1 updated."
    static QString resultLine(qint64 categoriesAdded, qint64 categoriesUpdated,
                              qint64 remindersAdded, qint64 remindersUpdated, qsizetype duplicates);

    // Takes a waiting reminders import into the loop when the page shows,
    // and any handed over while it is shown (asking first over an import
    // under way), which brings the loop back with the new text.
    Q_INVOKABLE void consumePending();
    Q_INVOKABLE void checkPassed();
    Q_INVOKABLE void back();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void commit();

signals:
    void servicesChanged();
    void stepChanged();
    // A handed file's text is in the loop, waiting for "Check it".
    void handedTextArrived();

private:
    QObject* servicesObject() const;
    void setServicesObject(QObject* object);
    void setStep(int step);
    bool holdsWork() const;
    void takeHandedText(const QString& text);
    void refreshConfig();
    QDateTime now() const;
    Calendar calendar() const;
    static QVariantList help();

    QPointer<AppServices> services_;
    ImportLoopModel loop_;
    HandedImport handed_;
    RemindersImportModel review_;
    int step_ = 1;
};
