#include "ui/design/ModalHost.h"

ModalPresentation::ModalPresentation(qreal width, QQmlComponent* content, QObject* parent)
    : QObject(parent), width_(width), content_(content) {}

void ModalPresentation::dismiss() {
    emit dismissRequested();
}

ModalHost::ModalHost(QObject* parent) : QObject(parent) {}

ModalPresentation* ModalHost::present(qreal width, QQmlComponent* content) {
    // A card it replaces stays alive until its own overlay withdraws it.
    auto* presentation = new ModalPresentation(width, content, this);
    presented_ = presentation;
    emit presentedChanged();
    return presentation;
}

void ModalHost::withdraw(ModalPresentation* presentation) {
    if (!presentation || presentation->parent() != this)
        return;
    const bool shown = presented_ == presentation;
    if (shown)
        presented_ = nullptr;
    // The chrome may still be reading it in this turn of the event loop.
    presentation->deleteLater();
    if (shown)
        emit presentedChanged();
}
