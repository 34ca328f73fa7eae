#include "app/WindowIcon.h"

#include <QGuiApplication>

namespace WindowIcon {

QIcon tessilorMark() {
    return QIcon(QStringLiteral(":/qt-project.org/imports/Tessilor/ui/design/AppMark.png"));
}

void install() {
    QGuiApplication::setWindowIcon(tessilorMark());
}

} // namespace WindowIcon
