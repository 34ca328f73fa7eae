#pragma once

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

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

} // namespace ViewPicture
