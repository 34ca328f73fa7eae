/*
 * Turns a window's card into a region and a colour for the window. The constructor gathers the
 * view's cards and wires their change signals, and the window's size changes, to update(). Each
 * update() takes the first card shown, maps it to the scene and hands its rounded region to
 * CoverWindows when it differs from the last one applied. The cards are gathered once, so follow()
 * has to run after the view has its items.
 */
#include "ui/session/CardOutline.h"

#include "platform/CoverWindows.h"

#include <QColor>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

const char* const cardName = "windowCard";

void collectCards(QQuickItem* item, QList<QPointer<QQuickItem>>& cards) {
    if (item->objectName() == QLatin1String(cardName))
        cards.append(item);
    for (QQuickItem* child : item->childItems())
        collectCards(child, cards);
}

} // namespace

void CardOutline::follow(QQuickWindow& window, CoverWindows& covers) {
    // The window becomes the QObject parent and deletes the object with itself, so no pointer is
    // kept.
    new CardOutline(window, covers);
}

QRegion CardOutline::roundedRegion(const QRect& rect, int radius) {
    const int w = rect.width();
    const int h = rect.height();
    if (w <= 0 || h <= 0)
        return {};
    // Held to half the shorter side: a 100 by 40 rectangle asked for radius 30 gets 20.
    const int r = std::max(0, std::min({radius, w / 2, h / 2}));
    if (r == 0)
        return QRegion(rect);
    const int d = 2 * r;
    // Two crossing bars leave four corner squares for the circles to round. At 100 by 40 with
    // radius 10 the bars are 80 by 40 and 100 by 20, the circles 20 across.
    QRegion region(r, 0, w - d, h);
    region += QRegion(0, r, w, h - d);
    region += QRegion(0, 0, d, d, QRegion::Ellipse);
    region += QRegion(w - d, 0, d, d, QRegion::Ellipse);
    region += QRegion(0, h - d, d, d, QRegion::Ellipse);
    region += QRegion(w - d, h - d, d, d, QRegion::Ellipse);
    return region.translated(rect.topLeft());
}

CardOutline::CardOutline(QQuickWindow& window, CoverWindows& covers)
    : QObject(&window), window_(window), covers_(covers) {
    const QList<QQuickItem*> roots = window.contentItem()->childItems();
    if (!roots.isEmpty())
        view_ = roots.first();
    if (view_)
        collectCards(view_, cards_);
    // The notify signals are looked up by name at run time, so the slot must be a QMetaMethod too;
    // the string has to match the slot's signature exactly.
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("update()"));
    for (const QPointer<QQuickItem>& card : std::as_const(cards_)) {
        for (const char* property : {"x", "y", "width", "height", "visible", "radius", "color"}) {
            const int index = card->metaObject()->indexOfProperty(property);
            if (index >= 0 && card->metaObject()->property(index).hasNotifySignal())
                connect(card, card->metaObject()->property(index).notifySignal(), this, slot);
        }
    }
    // A window that fits its view resizes with the card.
    connect(&window, &QWindow::widthChanged, this, &CardOutline::update);
    connect(&window, &QWindow::heightChanged, this, &CardOutline::update);
    update();
}

QQuickItem* CardOutline::shownCard() const {
    for (const QPointer<QQuickItem>& card : cards_) {
        if (card && card->isVisible() && card->parentItem() != nullptr)
            return card;
    }
    return nullptr;
}

void CardOutline::update() {
    const bool composited = covers_.hasCompositor();
    if (view_ && view_->metaObject()->indexOfProperty("opaque") >= 0)
        view_->setProperty("opaque", !composited);
    QRegion outline;
    QColor edge = Qt::transparent;
    if (QQuickItem* card = shownCard(); card != nullptr && !card->size().isEmpty()) {
        // The card's own place, not its momentary scale.
        const QRectF rect(card->parentItem()->mapToScene(card->position()), card->size());
        outline = roundedRegion(rect.toAlignedRect(), qRound(card->property("radius").toReal()));
        edge = card->property("color").value<QColor>();
    }
    // An empty first outline equals the default applied_; everApplied_ still sends it, so shaped_
    // comes from a real answer.
    if (!everApplied_ || outline != applied_) {
        applied_ = outline;
        everApplied_ = true;
        shaped_ = covers_.setOutline(&window_, outline);
    }
    window_.setColor(shaped_ && !composited && !outline.isEmpty() ? edge
                                                                    : QColor(Qt::transparent));
}
