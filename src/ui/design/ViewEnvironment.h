#pragma once

#include "ui/design/ModalHost.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

class QQuickItem;

// Values handed down the item tree: an item reads the nearest value set on
// itself or an ancestor (or on its window), else the default. Set them on a
// container (`ViewEnvironment.isSnapshot: true`) and everything below sees them.
//
// The snapshot values describe a still rendering of a screen: no scrolling,
// modals drawn in place, a fixed now, scene and width. Nothing in the
// application sets them. `modalHost` is the host that ModalOverlays below
// present to; the window that draws modals sets it.
class ViewEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ViewEnvironment is an attached property")
    QML_ATTACHED(ViewEnvironment)
    Q_PROPERTY(bool isSnapshot READ isSnapshot WRITE setIsSnapshot RESET resetIsSnapshot NOTIFY isSnapshotChanged)
    Q_PROPERTY(QVariant snapshotNow READ snapshotNow WRITE setSnapshotNow RESET resetSnapshotNow NOTIFY snapshotNowChanged)
    Q_PROPERTY(QVariant snapshotScene READ snapshotScene WRITE setSnapshotScene RESET resetSnapshotScene NOTIFY snapshotSceneChanged)
    Q_PROPERTY(QVariant snapshotWidth READ snapshotWidth WRITE setSnapshotWidth RESET resetSnapshotWidth NOTIFY snapshotWidthChanged)
    Q_PROPERTY(ModalHost* modalHost READ modalHost WRITE setModalHost RESET resetModalHost NOTIFY modalHostChanged)

public:
    explicit ViewEnvironment(QObject* attachee);
    static ViewEnvironment* qmlAttachedProperties(QObject* object);

    bool isSnapshot() const { return value(IsSnapshot).toBool(); }
    // A date, or undefined for none.
    QVariant snapshotNow() const { return value(SnapshotNow); }
    // A string, or undefined for none.
    QVariant snapshotScene() const { return value(SnapshotScene); }
    // A width in points, or undefined for none.
    QVariant snapshotWidth() const { return value(SnapshotWidth); }
    ModalHost* modalHost() const { return qobject_cast<ModalHost*>(value(Host).value<QObject*>()); }

    void setIsSnapshot(bool on) { set(IsSnapshot, on); }
    void setSnapshotNow(const QVariant& now) { set(SnapshotNow, now); }
    void setSnapshotScene(const QVariant& scene) { set(SnapshotScene, scene); }
    void setSnapshotWidth(const QVariant& width) { set(SnapshotWidth, width); }
    void setModalHost(ModalHost* host) { set(Host, QVariant::fromValue<QObject*>(host)); }
    void resetIsSnapshot() { reset(IsSnapshot); }
    void resetSnapshotNow() { reset(SnapshotNow); }
    void resetSnapshotScene() { reset(SnapshotScene); }
    void resetSnapshotWidth() { reset(SnapshotWidth); }
    void resetModalHost() { reset(Host); }

signals:
    void isSnapshotChanged();
    void snapshotNowChanged();
    void snapshotSceneChanged();
    void snapshotWidthChanged();
    void modalHostChanged();

private:
    enum Key { IsSnapshot, SnapshotNow, SnapshotScene, SnapshotWidth, Host, KeyCount };

    QVariant value(Key key) const;
    QVariant inherited(Key key) const;
    void set(Key key, const QVariant& value);
    void reset(Key key);
    // Re-reads the key here and below after a change above or here.
    void refresh(Key key);
    void refreshAll();
    void emitChanged(Key key);

    QObject* attachee_;
    std::array<std::optional<QVariant>, KeyCount> explicit_;
    // What each key read last, so a signal goes out only on a real change.
    mutable std::array<QVariant, KeyCount> last_;
};
