#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the session windows show of the presenter's own state: whether a
// session dialog is open and how far the Esc hold has come. Only the
// presenter writes it; a write of the value already held notifies nobody.
class PresenterChrome : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the session presenter")
    Q_PROPERTY(bool dialogOpen READ dialogOpen NOTIFY dialogOpenChanged)
    Q_PROPERTY(double escProgress READ escProgress NOTIFY escProgressChanged)
    Q_PROPERTY(int escSecondsLeft READ escSecondsLeft NOTIFY escSecondsLeftChanged)

public:
    using QObject::QObject;

    bool dialogOpen() const { return dialogOpen_; }
    double escProgress() const { return escProgress_; }
    int escSecondsLeft() const { return escSecondsLeft_; }

    void setDialogOpen(bool open) {
        if (open == dialogOpen_)
            return;
        dialogOpen_ = open;
        emit dialogOpenChanged();
    }
    void setEscProgress(double progress) {
        if (progress == escProgress_)
            return;
        escProgress_ = progress;
        emit escProgressChanged();
    }
    void setEscSecondsLeft(int seconds) {
        if (seconds == escSecondsLeft_)
            return;
        escSecondsLeft_ = seconds;
        emit escSecondsLeftChanged();
    }

signals:
    void dialogOpenChanged();
    void escProgressChanged();
    void escSecondsLeftChanged();

private:
    bool dialogOpen_ = false;
    double escProgress_ = 0;
    int escSecondsLeft_ = 5;
};
