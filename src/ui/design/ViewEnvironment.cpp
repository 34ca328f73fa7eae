/*
 * Resolves a key by walking from an item up through its visual parents to its window, taking the
 * first value set explicitly, or else the default. Setting or resetting a key, or moving an item,
 * re-reads it there and then walks down the subtree, so that attached objects whose reading
 * changed send their signal. Change detection rests on last_, which value() rewrites at every
 * read.
 */
#include "ui/design/ViewEnvironment.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

QVariant defaultValue(int key) {
    return key == 0 ? QVariant(false) : QVariant();
}

// Undefined and null count as the same value, so going from one to the other sends no signal.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid() || a.isNull() || b.isNull())
        return (a.isValid() && !a.isNull()) == (b.isValid() && !b.isNull());
    return a == b;
}

// The object whose environment comes next above `object`.
QObject* above(QObject* object) {
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        if (QQuickItem* parent = item->parentItem())
            return parent;
        // A window ends the walk: it is no QQuickItem, so the next call returns null.
        return item->window();
    }
    return nullptr;
}

ViewEnvironment* existing(QObject* object) {
    // Passing false only looks the object up, so walking the tree attaches nothing to items that
    // have none.
    return qobject_cast<ViewEnvironment*>(qmlAttachedPropertiesObject<ViewEnvironment>(object, false));
}

} // namespace

ViewEnvironment::ViewEnvironment(QObject* attachee) : QObject(attachee), attachee_(attachee) {
    for (int key = 0; key < KeyCount; ++key)
        last_[static_cast<std::size_t>(key)] = defaultValue(key);
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &ViewEnvironment::refreshAll);
        connect(item, &QQuickItem::windowChanged, this, &ViewEnvironment::refreshAll);
    }
}

ViewEnvironment* ViewEnvironment::qmlAttachedProperties(QObject* object) {
    return new ViewEnvironment(object);
}

QVariant ViewEnvironment::value(Key key) const {
    const auto& own = explicit_[static_cast<std::size_t>(key)];
    const QVariant current = own ? *own : inherited(key);
    last_[static_cast<std::size_t>(key)] = current;
    return current;
}

QVariant ViewEnvironment::inherited(Key key) const {
    for (QObject* object = above(attachee_); object; object = above(object)) {
        if (const ViewEnvironment* env = existing(object)) {
            if (const auto& own = env->explicit_[static_cast<std::size_t>(key)])
                return *own;
        }
    }
    return defaultValue(key);
}

void ViewEnvironment::set(Key key, const QVariant& newValue) {
    auto& own = explicit_[static_cast<std::size_t>(key)];
    // The type check lets null replace undefined, which sameValue() calls equal; a first explicit
    // value is stored even if it matches the inherited one.
    if (own && sameValue(*own, newValue) && own->typeId() == newValue.typeId())
        return;
    own = newValue;
    refresh(key);
}

void ViewEnvironment::reset(Key key) {
    auto& own = explicit_[static_cast<std::size_t>(key)];
    if (!own)
        return;
    own.reset();
    refresh(key);
}

void ViewEnvironment::emitChanged(Key key) {
    switch (key) {
    case IsSnapshot: emit isSnapshotChanged(); break;
    case SnapshotNow: emit snapshotNowChanged(); break;
    case SnapshotScene: emit snapshotSceneChanged(); break;
    case SnapshotWidth: emit snapshotWidthChanged(); break;
    case Host: emit modalHostChanged(); break;
    case KeyCount: break;
    }
}

void ViewEnvironment::refresh(Key key) {
    // Copied before value() runs, since that overwrites last_ with the new reading.
    const QVariant before = last_[static_cast<std::size_t>(key)];
    const QVariant now = value(key);
    if (!sameValue(before, now))
        emitChanged(key);

    // Items below that read the key, unless they set it themselves.
    QList<QQuickItem*> pending;
    if (auto* item = qobject_cast<QQuickItem*>(attachee_))
        pending = item->childItems();
    else if (auto* window = qobject_cast<QQuickWindow*>(attachee_))
        pending = {window->contentItem()};
    // If a container sets isSnapshot to true, a child that last read false now reads true and
    // signals, while a child with its own false is skipped.
    while (!pending.isEmpty()) {
        QQuickItem* child = pending.takeLast();
        ViewEnvironment* env = existing(child);
        // An explicit value shields this item and everything below it, so its children are not
        // queued.
        if (env && env->explicit_[static_cast<std::size_t>(key)])
            continue;
        if (env) {
            const QVariant was = env->last_[static_cast<std::size_t>(key)];
            if (!sameValue(was, env->value(key)))
                env->emitChanged(key);
        }
        // Children are queued even when this item has no attached object, since one further down
        // may.
        pending.append(child->childItems());
    }
}

void ViewEnvironment::refreshAll() {
    for (int key = 0; key < KeyCount; ++key)
        refresh(static_cast<Key>(key));
}
