#pragma once

#include "platform/PresentationControl.h"

#include <QList>
#include <QStringList>

// Records what the presentation keepers ask of the desktop.
class FakePresentationControl final : public PresentationControl {
public:
    void activate() override {
        ++activations;
        calls << QStringLiteral("activate");
    }
    void apply(PresentationMask mask) override {
        applied << mask;
        calls << QStringLiteral("apply %1").arg(mask);
    }

    // The mask in force: the last one applied, 0 before any.
    PresentationMask current() const { return applied.isEmpty() ? 0 : applied.last(); }

    int activations = 0;
    QList<PresentationMask> applied; // every apply, in order
    QStringList calls;               // "activate" and "apply <mask>", in order
};
