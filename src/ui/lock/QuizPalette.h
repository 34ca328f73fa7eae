#pragma once

#include "core/HexColor.h"
#include "quiz/BufferTier.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The question card's own colours, each read once from its hex text; the
// colours it shares with every screen are NeuPalette's.
class QuizPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor keyHint MEMBER keyHint CONSTANT)
    Q_PROPERTY(QColor optionText MEMBER optionText CONSTANT)
    Q_PROPERTY(QColor rule MEMBER rule CONSTANT)
    Q_PROPERTY(QColor fieldLine MEMBER fieldLine CONSTANT)
    Q_PROPERTY(QColor fieldOff MEMBER fieldOff CONSTANT)
    Q_PROPERTY(QColor backupTint MEMBER backupTint CONSTANT)
    Q_PROPERTY(QColor backupLine MEMBER backupLine CONSTANT)
    Q_PROPERTY(QColor backupInk MEMBER backupInk CONSTANT)
    Q_PROPERTY(QColor opaqueBackdrop MEMBER opaqueBackdrop CONSTANT)
    Q_PROPERTY(QVariantList rungs MEMBER rungs CONSTANT)
    Q_PROPERTY(QVariantList shimmer MEMBER shimmer CONSTANT)

public:
    explicit QuizPalette(QObject* parent = nullptr) : QObject(parent) {
        for (qint64 rung = BufferTier::lowest; rung <= BufferTier::highest; ++rung)
            rungs.append(HexColor::fromHex(BufferTier{rung}.colourHex()));
        for (const char* hex : {"#1d4ed8", "#3b82f6", "#93c5fd", "#3b82f6", "#1d4ed8"})
            shimmer.append(HexColor::fromHex(QString::fromLatin1(hex)));
    }

    QColor keyHint = HexColor::fromHex(QStringLiteral("#8a8f98"));    // key-hint lines
    QColor optionText = HexColor::fromHex(QStringLiteral("#1f2937"));
    QColor rule = HexColor::fromHex(QStringLiteral("#f0f0f2"));       // above the coming-up list
    QColor fieldLine = HexColor::fromHex(QStringLiteral("#e5e7eb"));  // answer field and row strokes
    QColor fieldOff = HexColor::fromHex(QStringLiteral("#f3f4f6"));   // a field not yet open, chips
    QColor backupTint = HexColor::fromHex(QStringLiteral("#fbf5ea"));
    QColor backupLine = HexColor::fromHex(QStringLiteral("#efe2c6"));
    QColor backupInk = HexColor::fromHex(QStringLiteral("#6b4b12"));
    // A question lock's backdrop where nothing composites the windows.
    QColor opaqueBackdrop = HexColor::fromHex(QStringLiteral("#2c2c2e"));
    // The seven rung colours of the buffer ladder, bottom to top.
    QVariantList rungs;
    // The top rung's sweep of blues.
    QVariantList shimmer;
};
