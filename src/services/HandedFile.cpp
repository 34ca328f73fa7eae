#include "services/HandedFile.h"

#include "formats/ImportText.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace HandedFile {
namespace {

QString couldNotRead(const QString& name, const QString& why = {}) {
    return QStringLiteral("Could not read ") + name + why + QStringLiteral(".");
}

// Why the system refused the file, in the user's words.
QString because(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral(": there is no such file");
    case EACCES:
    case EPERM:
        return QStringLiteral(": you have no permission to read it");
    case EISDIR:
        return QStringLiteral(": it is a folder");
    case ELOOP:
        return QStringLiteral(": its links lead round in a circle");
    default: {
        QString text = qt_error_string(error);
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        return QStringLiteral(": ") + text;
    }
    }
}

QString refused(const QString& name, int error) {
    return couldNotRead(name, because(error));
}

QString notRegular(const QString& name, mode_t mode) {
    return couldNotRead(name, S_ISDIR(mode) ? because(EISDIR)
                                            : QStringLiteral(": it is not a regular file"));
}

QString tooLarge(const QString& name, qint64 size) {
    return couldNotRead(name, QStringLiteral(": at %1 MB it is larger than any Tessilor file")
                                  .arg(size >> 20));
}

// Closes the descriptor it holds.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TextOutcome readText(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const QByteArray encoded = QFile::encodeName(path);

    // The type and size first, following links, before anything is opened.
    struct stat seen {};
    if (::stat(encoded.constData(), &seen) != 0)
        return refused(name, errno);
    if (!S_ISREG(seen.st_mode))
        return notRegular(name, seen.st_mode);
    if (seen.st_size >= maxBytes)
        return tooLarge(name, seen.st_size);

    // Without blocking, in case the path was swapped for a FIFO meanwhile;
    // then the open file itself is checked again.
    Descriptor file;
    file.fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return refused(name, errno);
    struct stat opened {};
    if (::fstat(file.fd, &opened) != 0)
        return refused(name, errno);
    if (!S_ISREG(opened.st_mode))
        return notRegular(name, opened.st_mode);
    if (opened.st_size >= maxBytes)
        return tooLarge(name, opened.st_size);

    // A file that grows while it is read is cut off at the limit.
    QByteArray bytes;
    bytes.resize(qsizetype(opened.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() >= maxBytes)
                return tooLarge(name, bytes.size());
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxBytes));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refused(name, errno);
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);

    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return couldNotRead(name, QStringLiteral(": it is not UTF-8 text"));
    return Text{std::move(text)};
}

Outcome read(const QString& path) {
    TextOutcome outcome = readText(path);
    if (auto* failed = std::get_if<QString>(&outcome))
        return std::move(*failed);
    QString text = std::move(std::get<Text>(outcome).text);
    const QString name = QFileInfo(path).fileName();
    if (text.trimmed().isEmpty())
        return name + QStringLiteral(" is empty.");
    const std::optional<ImportKind> kind = detectImportKind(text);
    // A file cut short or broken says where, when even its object alone does not parse.
    if (!kind && std::holds_alternative<ImportProblem>(ImportText::parseTopLevel(text))) {
        if (const std::optional<QString> fault = ImportText::syntaxFault(text))
            return name + QStringLiteral(" is not valid JSON: ") + *fault +
                   QStringLiteral(".");
    }
    if (!kind)
        return name +
               QStringLiteral(" is not a Tessilor deck, schedule, reminders or settings file.");
    return Import{*kind, std::move(text)};
}

} // namespace HandedFile
