#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>

class CoverWindows;
class QQuickItem;
class QQuickWindow;

// Keeps one of Tessilor's floating windows (the timer panel, a session
// dialog, the grace card) drawn as its card alone. Around a card such a
// window is clear, which shows black where no compositor runs: there the
// window is cut to the card's rounded outline, and its own colour becomes the
// card's, so the rounded edges blend into the card rather than into black.
//
// The card is the first visible item of the window's view named "windowCard"
// (a Rectangle: its radius and colour are the outline's); a view with an
// `opaque` property is told whether anything shows through. The outline
// follows the card as it changes size or gives way to another card.
class CardOutline final : public QObject {
    Q_OBJECT

public:
    // Follows `window`'s card for the window's life; `covers` must outlive it.
    static void follow(QQuickWindow& window, CoverWindows& covers);

    // The rectangle with its corners rounded to `radius`.
    static QRegion roundedRegion(const QRect& rect, int radius);

private Q_SLOTS:
    void update();

private:
    CardOutline(QQuickWindow& window, CoverWindows& covers);

    QQuickItem* shownCard() const;

    QQuickWindow& window_;
    CoverWindows& covers_;
    QPointer<QQuickItem> view_;
    QList<QPointer<QQuickItem>> cards_;
    QRegion applied_;
    bool everApplied_ = false;
    bool shaped_ = false; // the window system took the outline
};
