/*
 * Builds a frameless, transparent window around one QML view. Creation is split in two, so that
 * the parents and initial properties are in place before the view completes; then either the
 * window follows the view's size or the view the window's. The view gets a fixed object name, by
 * which rootView finds it again.
 */
#include "ui/session/SessionWindowFactory.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtDebug>

namespace SessionWindowFactory {

namespace {

QUrl fileUrl(const QString& file) {
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Tessilor/") + file);
}

void followContent(QQuickWindow* window, QQuickItem* root) {
    const auto fit = [window, root] {
        // Rounded up so that no fraction is cut off: 240.2 by 80 gives 241 by 80.
        const QSize size(qCeil(root->implicitWidth()), qCeil(root->implicitHeight()));
        // Width and height arrive as separate changes; while either is zero the window keeps its
        // size.
        if (size.isEmpty())
            return;
        root->setSize(size);
        window->resize(size);
    };
    QObject::connect(root, &QQuickItem::implicitWidthChanged, window, fit);
    QObject::connect(root, &QQuickItem::implicitHeightChanged, window, fit);
    fit();
}

} // namespace

std::unique_ptr<QQuickWindow> make(QQmlEngine& engine, const QString& file,
                                   const QVariantMap& properties, Sizing sizing) {
    auto window = std::make_unique<QQuickWindow>();
    window->setColor(Qt::transparent);
    window->setFlag(Qt::FramelessWindowHint);
    // Readiness is tested on the next line, so loading has to finish here.
    QQmlComponent component(&engine, fileUrl(file), QQmlComponent::PreferSynchronous);
    if (!component.isReady()) {
        qWarning().noquote() << "SessionPresenter: could not load" << file
                             << component.errorString();
        return window;
    }
    QObject* object = component.beginCreate(engine.rootContext());
    auto* root = qobject_cast<QQuickItem*>(object);
    if (root == nullptr) {
        qWarning().noquote() << "SessionPresenter:" << file << "is not an Item";
        if (object != nullptr) {
            // Qt wants each beginCreate matched by completeCreate, even for an object about to be
            // deleted.
            component.completeCreate();
            delete object;
        }
        return window;
    }
    // The first parent owns the view and lets rootView find it; the second puts it in the scene.
    root->setParent(window->contentItem());
    root->setParentItem(window->contentItem());
    component.setInitialProperties(root, properties);
    component.completeCreate();
    root->setObjectName(QStringLiteral("sessionRootView"));
    if (sizing == Sizing::FitContent) {
        followContent(window.get(), root);
    } else {
        // The signals report only later changes, so the present size is copied first.
        root->setSize(window->size());
        QObject::connect(window.get(), &QWindow::widthChanged, root,
                         [root](int width) { root->setWidth(width); });
        QObject::connect(window.get(), &QWindow::heightChanged, root,
                         [root](int height) { root->setHeight(height); });
    }
    return window;
}

QQuickItem* rootView(QQuickWindow& window) {
    return window.contentItem()->findChild<QQuickItem*>(QStringLiteral("sessionRootView"),
                                                         Qt::FindDirectChildrenOnly);
}

} // namespace SessionWindowFactory
