#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

// One modal as it was handed over: the card's preferred width and its
// content, fixed when it was presented; dismiss() passes a backdrop tap back
// to the overlay that presented it.
class ModalPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ModalHost.present")
    Q_PROPERTY(qreal width READ width CONSTANT)
    Q_PROPERTY(QQmlComponent* content READ content CONSTANT)

public:
    ModalPresentation(qreal width, QQmlComponent* content, QObject* parent);

    qreal width() const { return width_; }
    QQmlComponent* content() const { return content_; }

    // The user asked to close the modal (a tap on the backdrop).
    Q_INVOKABLE void dismiss();

signals:
    void dismissRequested();

private:
    qreal width_;
    QPointer<QQmlComponent> content_;
};

// The holder of the one modal shown over a window. Overlays present their
// card when they come on screen and withdraw it when they leave; a withdrawal
// clears the host only while it still shows that overlay's card, so closing
// one modal never hides another that is still open.
class ModalHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ModalPresentation* presented READ presented NOTIFY presentedChanged)

public:
    explicit ModalHost(QObject* parent = nullptr);

    ModalPresentation* presented() const { return presented_; }

    // Shows a card of that width and content in place of whatever is shown.
    Q_INVOKABLE ModalPresentation* present(qreal width, QQmlComponent* content);
    // Ends a presentation; the host empties only if it still shows it.
    Q_INVOKABLE void withdraw(ModalPresentation* presentation);

signals:
    void presentedChanged();

private:
    QPointer<ModalPresentation> presented_;
};
