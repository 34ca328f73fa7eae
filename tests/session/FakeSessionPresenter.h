/*
 * Stands in for the session windows in tests: every call is noted by name in one ordered list, and
 * its arguments are kept beside it. Blocks and opened apps pile up, while the dim, cover and
 * lockdown fields hold only the latest request, so a test that cares about earlier ones must look
 * between steps.
 */
#pragma once

#include "session/SessionPresenting.h"

#include <QList>
#include <QString>

#include <optional>

// Records what the session engine asks of the session windows.
class FakeSessionPresenter final : public SessionPresenting {
public:
    // The engine pointer is ignored, so this fake never calls back.
    void show(SessionEngine*, const SessionBlock& block) override {
        calls.append(QStringLiteral("show"));
        shownBlocks.append(block);
    }
    void setDim(bool visible, bool holdFocus) override {
        calls.append(QStringLiteral("setDim"));
        dim = visible;
        focusHeld = holdFocus;
    }
    // An empty optional is stored as well and replaces the earlier cover; calls still shows that
    // the request was made.
    void showSiteCover(const std::optional<SiteCover>& cover) override {
        calls.append(QStringLiteral("showSiteCover"));
        siteCover = cover;
    }
    void applyLockdown(const std::optional<Lockdown>& applied) override {
        calls.append(QStringLiteral("applyLockdown"));
        lockdown = applied;
    }
    void openApp(const QString& bundleID) override {
        calls.append(QStringLiteral("openApp"));
        opened.append(bundleID);
    }
    void raise() override { calls.append(QStringLiteral("raise")); }
    void dismiss() override { calls.append(QStringLiteral("dismiss")); }

    QList<QString> calls; // in order, by requirement name
    QList<SessionBlock> shownBlocks;
    bool dim = false;
    bool focusHeld = false;
    std::optional<SiteCover> siteCover;
    std::optional<Lockdown> lockdown;
    QList<QString> opened;
};
