#pragma once

#include "formats/DeckFile.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The two decks that ship with Tessilor, as deck files compiled into the
// program: a catalogue row for each, where its file lies, and a one-line
// summary of each file that is really there. Switching one on reads its file
// with the deck parser and imports it like any other deck.
struct CuratedSet {
    QString id; // the id of the deck its file holds
    QString name;
    QString description;
    QString resource; // the file's base name; the extension is always "json"
    QString colourHex;

    friend bool operator==(const CuratedSet&, const CuratedSet&) = default;

    // Where the curated deck files are compiled in.
    static inline const QString resourceFolder = QStringLiteral(":/tessilor/curated");

    // The vocabulary deck, then the question-and-answer deck.
    static const QList<CuratedSet>& catalogue();

    // The row's file in `folder`, or none when it is not there.
    std::optional<QString> url(const QString& folder = resourceFolder) const;

    // Summaries by deck id of the files that exist and decode, built once per
    // run on first use (the files cannot change while Tessilor runs). A row
    // without an entry is not available in this build.
    static const QHash<QString, QString>& summaries();
    // The same, read afresh from `folder`; a missing, unreadable or undecodable
    // file just has no entry.
    static QHash<QString, QString> summariesIn(const QString& folder);
    // "48 cards · 4 units · typed or multiple choice"; without a units list
    // the units are the distinct units its cards name.
    static QString summaryOf(const DeckFile& file);
};
