#pragma once

#include "ui/imports/ImportLoopConfig.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The state of one import loop: the text under check, the last check's
// problems, summary and pass mark, how many checks ran and the note of the
// last copied prompt. Owned by its page for as long as the page is shown;
// nothing of it is stored. Everything kind-specific comes through the page's
// ImportLoopConfig. Main thread only.
//
// New text from outside the editor (a chosen or dropped file, a waiting
// import) clears the problems and the pass mark and keeps the rest; no check
// runs until "Check it".
class ImportLoopModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString pasted READ pasted WRITE setPasted NOTIFY pastedChanged)
    Q_PROPERTY(int attempts READ attempts NOTIFY attemptsChanged)
    Q_PROPERTY(bool checked READ checked NOTIFY problemsChanged)
    Q_PROPERTY(QVariantList problems READ problemList NOTIFY problemsChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(bool passed READ passed NOTIFY passedChanged)
    Q_PROPERTY(QString note READ noteText NOTIFY noteChanged)
    // What the view shows of them.
    Q_PROPERTY(QString attemptLabel READ attemptLabel NOTIFY attemptsChanged)
    Q_PROPERTY(bool showsProblems READ showsProblems NOTIFY showsProblemsChanged)
    Q_PROPERTY(QString problemCountText READ problemCountText NOTIFY problemsChanged)
    Q_PROPERTY(QVariantList shownProblems READ shownProblems NOTIFY problemsChanged)
    Q_PROPERTY(QString moreProblemsText READ moreProblemsText NOTIFY problemsChanged)
    // The configuration's texts.
    Q_PROPERTY(bool hasPrompt READ hasPrompt NOTIFY configChanged)
    Q_PROPERTY(QString prompt READ promptText NOTIFY configChanged)
    Q_PROPERTY(QString promptNote READ promptNote NOTIFY configChanged)
    Q_PROPERTY(QString dropName READ dropName NOTIFY configChanged)
    Q_PROPERTY(QVariantList help READ help NOTIFY configChanged)
    Q_PROPERTY(bool reading READ reading NOTIFY readingChanged)

public:
    // At most this many problems are listed; the fix-up prompt has them all.
    static constexpr qsizetype shownProblemLimit = 12;
    static inline const QString promptCopiedNote =
        QStringLiteral("Prompt copied. Paste it into your AI with your material.");
    static inline const QString fixupCopiedNote = QStringLiteral("Fix-up prompt copied.");

    explicit ImportLoopModel(QObject* parent = nullptr);
    ~ImportLoopModel() override;

    const ImportLoopConfig& config() const { return config_; }
    void setConfig(ImportLoopConfig config);

    const QString& pasted() const { return pasted_; }
    void setPasted(const QString& text);
    int attempts() const { return attempts_; }
    const std::optional<QList<ImportProblem>>& problems() const { return problems_; }
    const QString& summary() const { return summary_; }
    bool passed() const { return passed_; }
    const std::optional<QString>& note() const { return note_; }
    void setNote(const std::optional<QString>& note);

    // One check of `pasted` with the configuration's check; the pass mark.
    bool check(const ImportLoopConfig& config);
    Q_INVOKABLE bool check() { return check(config_); }
    // New text from outside the editor.
    Q_INVOKABLE void loadText(const QString& text);
    // A new import of `text`, as a page made for it would begin: no check
    // counted, no summary, no note.
    void startOver(const QString& text);
    // The text was typed, pasted or changed by hand since it was last
    // brought in from outside (or, never brought in, is not empty).
    bool edited() const { return pasted_ != loaded_; }
    // Reads a local file off the main thread and loads its text; a file that
    // cannot be read as UTF-8 text changes nothing. A later file replaces an
    // earlier one still being read.
    Q_INVOKABLE void loadFile(const QUrl& url);
    // The first local file of a drop; false when the drop holds none.
    Q_INVOKABLE bool loadDroppedFiles(const QList<QUrl>& urls);
    // "Choose a file…": Qt's open dialog, then loadFile.
    Q_INVOKABLE void chooseFile();
    // The prompt or the fix-up prompt to the clipboard, with its note.
    Q_INVOKABLE void copyPrompt();
    Q_INVOKABLE void copyFixupPrompt();

    bool checked() const { return problems_.has_value(); }
    QString attemptLabel() const;
    bool showsProblems() const { return problems_.has_value() && !passed_; }
    QString problemCountText() const;
    QVariantList shownProblems() const;
    QString moreProblemsText() const;
    bool reading() const { return reading_ != nullptr; }

signals:
    void pastedChanged();
    void attemptsChanged();
    void problemsChanged();
    void summaryChanged();
    void passedChanged();
    void showsProblemsChanged();
    void noteChanged();
    void configChanged();
    void readingChanged();

private:
    void setProblems(const std::optional<QList<ImportProblem>>& problems);
    void setSummary(const QString& summary);
    void setPassed(bool passed);
    void copyToClipboard(const QString& text, const QString& note);

    QVariantList problemList() const;
    QString noteText() const { return note_.value_or(QString()); }
    bool hasPrompt() const { return config_.prompt.has_value(); }
    QString promptText() const { return config_.prompt.value_or(QString()); }
    const QString& promptNote() const { return config_.promptNote; }
    const QString& dropName() const { return config_.dropName; }
    QVariantList help() const;

    ImportLoopConfig config_;
    QString pasted_;
    QString loaded_; // the last text brought in from outside
    int attempts_ = 0;
    std::optional<QList<ImportProblem>> problems_;
    QString summary_;
    bool passed_ = false;
    std::optional<QString> note_;
    QPointer<QObject> reading_; // the watcher of a file read under way
};
