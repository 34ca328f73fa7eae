#pragma once

#include <QDir>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QTest>

// What view tests share to look at a drawn view.
namespace ViewPicture {

// Saves the window as <folder>/<name>.png when TESSILOR_SCREENSHOTS names a folder.
inline void save(QQuickWindow& window, const QString& name) {
    const QString folder = qEnvironmentVariable("TESSILOR_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    window.grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Where a text's letters are drawn, in the coordinates of `in` (the scene's without it).
inline QRectF drawnText(QQuickItem* text, QQuickItem* in = nullptr) {
    return text->mapRectToItem(in, QRectF(0, 0, text->property("contentWidth").toReal(),
                                          text->property("contentHeight").toReal()));
}

// Every item named `name` under `in`, repeated ones included, in drawing order.
inline QList<QQuickItem*> itemsNamed(QQuickItem* in, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : in->childItems()) {
        if (child->objectName() == name)
            found.append(child);
        found += itemsNamed(child, name);
    }
    return found;
}

// Like itemsNamed, passing over hidden items and everything inside them.
inline QList<QQuickItem*> shownItemsNamed(QQuickItem* in, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : in->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found.append(child);
        found += shownItemsNamed(child, name);
    }
    return found;
}

// Puts `root` into `window` at the given size and shows it; false when the
// window is never exposed.
inline bool present(QQuickWindow& window, QQuickItem* root, int width, int height) {
    window.resize(width, height);
    root->setParentItem(window.contentItem());
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// Whether the whole of `item` is drawn: inside its window and inside every
// item around it that clips (a scrolling view's edges).
inline bool shownWhole(QQuickItem* item) {
    if (item == nullptr || !item->isVisible() || item->window() == nullptr)
        return false;
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem* around = item->parentItem(); around; around = around->parentItem()) {
        if (around->clip() &&
            !around->mapRectToScene(QRectF(0, 0, around->width(), around->height())).contains(rect))
            return false;
    }
    return QRectF(QPointF(0, 0), item->window()->size()).contains(rect);
}

// Whether a tip reading `text` shows once the pointer rests on `item` (a
// tip's popup lies in the window's overlay, outside `item`). The pointer is
// moved off the view again before returning.
inline bool tipShown(QQuickWindow& window, QQuickItem* item, const QString& text) {
    const auto shownElsewhere = [&](const auto& self, QQuickItem* in) -> bool {
        for (QQuickItem* child : in->childItems()) {
            if (child == item || !child->isVisible())
                continue;
            if (child->property("text").toString() == text || self(self, child))
                return true;
        }
        return false;
    };
    QTest::mouseMove(&window, item->mapToScene(QPointF(8, item->height() / 2)).toPoint());
    const bool shown = QTest::qWaitFor([&] { return shownElsewhere(shownElsewhere, window.contentItem()); }, 2000);
    QTest::mouseMove(&window, QPoint(window.width() - 1, window.height() - 1));
    return shown;
}

} // namespace ViewPicture
