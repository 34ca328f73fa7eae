// The floor under Tessilor's start: a program that loads the Qt libraries
// Tessilor links and then does nothing. bench/app-figures.sh times it from
// start to exit beside Tessilor's start to its tray item.
#include <QApplication>
#include <QDBusConnection>
#include <QLocalSocket>
#include <QQmlEngine>
#include <QQuickWindow>

int main() {
    // One use of each library, so the linker keeps it.
    const void* volatile used[] = {&QApplication::staticMetaObject, &QDBusConnection::staticMetaObject,
                                   &QLocalSocket::staticMetaObject, &QQmlEngine::staticMetaObject,
                                   &QQuickWindow::staticMetaObject};
    return used[0] == nullptr ? 1 : 0;
}
