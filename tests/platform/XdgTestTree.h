#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A throw-away folder standing in for the XDG data and config folders.
class XdgTestTree {
public:
    QString path(const QString& relative) const { return dir_.filePath(relative); }

    // Writes the file, making its folders, and returns its absolute path.
    QString write(const QString& relative, const QByteArray& text,
                  QFile::Permissions permissions = {}) const {
        const QString file = path(relative);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(text);
        out.close();
        if (permissions)
            out.setPermissions(permissions);
        return file;
    }
    QString executable(const QString& relative, const QByteArray& script = "#!/bin/sh\n") const {
        return write(relative, script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void link(const QString& target, const QString& relative) const {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        EXPECT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }

    // An Application entry with the given name and further lines.
    static QByteArray app(const QByteArray& name, const QByteArray& more = {}) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + more;
    }

private:
    QTemporaryDir dir_;
};
