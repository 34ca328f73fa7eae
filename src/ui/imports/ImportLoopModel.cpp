/*
 * Runs the paste, check and fix cycle of an import. Text comes in by typing, from a file or from
 * the owning page; check() hands it to the configuration's validator and keeps the answer as
 * problems, summary and pass mark. Apart from setConfig(), the setters compare before they store,
 * so an equal value emits nothing. File reads run on the global thread pool and come back through
 * a watcher to loadText(). The problems of the last check then feed the fix-up prompt.
 */
#include "ui/imports/ImportLoopModel.h"

#include "services/HandedFile.h"
#include "services/ImportExport.h"

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPromise>
#include <QThreadPool>
#include <QVariantMap>

#include <algorithm>

#include <memory>
#include <variant>

namespace {

QVariantMap problemEntry(const ImportProblem& problem) {
    return {{QStringLiteral("location"), problem.location},
            {QStringLiteral("message"), problem.message}};
}

} // namespace

ImportLoopModel::ImportLoopModel(QObject* parent) : QObject(parent) {}

ImportLoopModel::~ImportLoopModel() = default;

void ImportLoopModel::setConfig(ImportLoopConfig config) {
    config_ = std::move(config);
    emit configChanged();
}

// Leaves loaded_ alone, which is how edited() notices a change by hand; typing the loaded text
// back makes it false again.
void ImportLoopModel::setPasted(const QString& text) {
    if (pasted_ == text)
        return;
    pasted_ = text;
    emit pastedChanged();
}

void ImportLoopModel::setNote(const std::optional<QString>& note) {
    if (note_ == note)
        return;
    note_ = note;
    emit noteChanged();
}

// No value means "not checked yet" and differs from an empty list, which means a check found
// nothing. showsProblems() depends on this and on passed_, so both setters announce it.
void ImportLoopModel::setProblems(const std::optional<QList<ImportProblem>>& problems) {
    if (problems_ == problems)
        return;
    problems_ = problems;
    emit problemsChanged();
    emit showsProblemsChanged();
}

void ImportLoopModel::setSummary(const QString& summary) {
    if (summary_ == summary)
        return;
    summary_ = summary;
    emit summaryChanged();
}

void ImportLoopModel::setPassed(bool passed) {
    if (passed_ == passed)
        return;
    passed_ = passed;
    emit passedChanged();
    emit showsProblemsChanged();
}

bool ImportLoopModel::check(const ImportLoopConfig& config) {
    ++attempts_;
    emit attemptsChanged();
    const ImportLoopConfig::Result result = config.validate(pasted_);
    setProblems(result.problems);
    setSummary(result.summary);
    // Set last, so a slot on passedChanged already sees this check's problems and summary.
    setPassed(result.passed);
    return result.passed;
}

void ImportLoopModel::loadText(const QString& text) {
    // Stored before setPasted() signals, so edited() is already false for whoever reacts to
    // pastedChanged.
    loaded_ = text;
    setPasted(text);
    setProblems(std::nullopt);
    setPassed(false);
}

void ImportLoopModel::startOver(const QString& text) {
    loadText(text);
    setSummary(QString());
    setNote(std::nullopt);
    if (attempts_ != 0) {
        attempts_ = 0;
        emit attemptsChanged();
    }
}

void ImportLoopModel::loadFile(const QUrl& url) {
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    // QPromise can be moved but not copied. Sharing it lets the lambda be copied and keeps the
    // promise alive until the worker is done, even when the watcher has been replaced.
    auto promise = std::make_shared<QPromise<HandedFile::TextOutcome>>();
    promise->start();
    // Replacing the watcher leaves an earlier read unheard.
    delete reading_.data();
    auto* watcher = new QFutureWatcher<HandedFile::TextOutcome>(this);
    reading_ = watcher;
    // Connected before setFuture(), so a read that ends quickly cannot finish unheard.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const HandedFile::TextOutcome outcome = watcher->result();
        // The watcher is still emitting its own signal here, so it must not be deleted directly.
        watcher->deleteLater();
        reading_ = nullptr;
        emit readingChanged();
        if (const auto* read = std::get_if<HandedFile::Text>(&outcome))
            loadText(read->text);
    });
    watcher->setFuture(promise->future());
    emit readingChanged();
    QThreadPool::globalInstance()->start([promise, path] {
        promise->addResult(HandedFile::readText(path));
        promise->finish();
    });
}

bool ImportLoopModel::loadDroppedFiles(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            loadFile(url);
            return true;
        }
    }
    return false;
}

void ImportLoopModel::chooseFile() {
    const std::optional<QString> path =
        ImportExport::openJSON(QStringLiteral("Choose a ") + config_.dropName);
    if (path)
        loadFile(QUrl::fromLocalFile(*path));
}

void ImportLoopModel::copyToClipboard(const QString& text, const QString& note) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    setNote(note);
}

void ImportLoopModel::copyPrompt() {
    if (config_.prompt)
        copyToClipboard(*config_.prompt, promptCopiedNote);
}

void ImportLoopModel::copyFixupPrompt() {
    // Before the first check there are no problems, and the fix-up prompt is built from an empty
    // list.
    copyToClipboard(config_.fixup(problems_.value_or(QList<ImportProblem>())), fixupCopiedNote);
}

QString ImportLoopModel::attemptLabel() const {
    // A blank keeps the heading's height before the first check.
    return attempts_ == 0 ? QStringLiteral(" ") : QStringLiteral("Attempt %1").arg(attempts_ + 1);
}

QString ImportLoopModel::problemCountText() const {
    const qsizetype count = problems_ ? problems_->size() : 0;
    return QStringLiteral("%1 problem%2 found").arg(count).arg(count == 1 ? QStringLiteral("") : QStringLiteral("s"));
}

QVariantList ImportLoopModel::shownProblems() const {
    QVariantList shown;
    if (!problems_)
        return shown;
    // QList::first(n) needs n to be within the size, so 5 problems ask for 5 and 30 ask for 12.
    for (const ImportProblem& problem : problems_->first(std::min(problems_->size(), shownProblemLimit)))
        shown.append(problemEntry(problem));
    return shown;
}

QString ImportLoopModel::moreProblemsText() const {
    const qsizetype count = problems_ ? problems_->size() : 0;
    if (count <= shownProblemLimit)
        return {};
    // With 15 problems and a limit of 12 this reads "and 3 more"; at exactly 12 the text is empty.
    return QStringLiteral("and %1 more \u00B7 the fix-up prompt lists them all")
        .arg(count - shownProblemLimit);
}

QVariantList ImportLoopModel::problemList() const {
    QVariantList list;
    if (problems_)
        for (const ImportProblem& problem : *problems_)
            list.append(problemEntry(problem));
    return list;
}

QVariantList ImportLoopModel::help() const {
    QVariantList entries;
    for (const ImportLoopConfig::HelpEntry& entry : config_.help)
        entries.append(QVariantMap{{QStringLiteral("title"), entry.title},
                                   {QStringLiteral("text"), entry.text}});
    return entries;
}
