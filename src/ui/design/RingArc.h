/*
 * Declares a painted Quick item whose look depends on four properties and its own size. Left at
 * their defaults, they give a white arc over a track of the same white at quarter opacity.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// A circle's outline (the track) with an arc over it from the top, clockwise,
// for `progress` of the full turn, with round ends.
class RingArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY lineWidthChanged)
    Q_PROPERTY(QColor trackColour READ trackColour WRITE setTrackColour NOTIFY trackColourChanged)
    Q_PROPERTY(QColor arcColour READ arcColour WRITE setArcColour NOTIFY arcColourChanged)

public:
    explicit RingArc(QQuickItem* parent = nullptr);

    qreal progress() const { return progress_; }
    void setProgress(qreal value);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal value);
    QColor trackColour() const { return trackColour_; }
    void setTrackColour(const QColor& value);
    QColor arcColour() const { return arcColour_; }
    void setArcColour(const QColor& value);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void lineWidthChanged();
    void trackColourChanged();
    void arcColourChanged();

private:
    // Kept as given, even outside 0 to 1; paint() skips the arc at 0 or below and draws a full
    // turn from 1 up.
    qreal progress_ = 0;
    // Must be less than the item's shorter side, or paint() draws nothing.
    qreal lineWidth_ = 4;
    QColor trackColour_ = QColor::fromRgbF(1, 1, 1, 0.25f);
    QColor arcColour_ = Qt::white;
};
