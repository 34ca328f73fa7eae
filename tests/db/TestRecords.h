/*
 * Provides three linked record types and a store that holds them. Links are set on the child, from
 * note to book and from book to shelf, and the parent offers the matching list. The classes add no
 * data members: getters and setters pass a field number to the Record base.
 */
#pragma once

#include "db/ModelContext.h"
#include "db/Record.h"
#include "db/SchemaSql.h"
#include "db/StoreDatabase.h"
#include "TempStore.h"

// Small record types that exercise the store engine on its own: a shelf
// holds books (cascade), a book has an append-only list of notes.
class Shelf : public Record {
    Q_OBJECT
public:
    // The values are positions in the schema's field list, so a new field goes to the same place
    // in both.
    enum Field { id, label };
    static const RecordSchema& schema();
    // The default argument lets the schema's factory create an empty record.
    explicit Shelf(const QString& shelfId = {}) : Record(schema()) { setValue(id, shelfId); }
    QString shelfId() const { return textAt(id); }
    QString shelfLabel() const { return textAt(label); }
    void setShelfLabel(const QString& v) { setValue(label, v); }
    QList<class Book*> books() const;
};

class Book : public Record {
    Q_OBJECT
public:
    enum Field { key, title, pages, readAt, shelf, rating };
    static const RecordSchema& schema();
    explicit Book(const QString& bookKey = {}, const QString& bookTitle = {}) : Record(schema()) {
        setValue(key, bookKey);
        setValue(title, bookTitle);
    }
    QString bookKey() const { return textAt(key); }
    void setBookKey(const QString& v) { setValue(key, v); }
    QString bookTitle() const { return textAt(title); }
    void setBookTitle(const QString& v) { setValue(title, v); }
    qint64 pageCount() const { return integerAt(pages); }
    void setPageCount(qint64 v) { setValue(pages, v); }
    double bookRating() const { return realAt(rating); }
    void setBookRating(double v) { setValue(rating, v); }
    Shelf* bookShelf() const { return referenceAs<Shelf>(shelf); }
    // A null shelf is accepted and leaves the book without a link.
    void setBookShelf(Shelf* s) { setReference(shelf, s); }
    QList<class Note*> notes() const;
};

class Note : public Record {
    Q_OBJECT
public:
    enum Field { at, body, book };
    static const RecordSchema& schema();
    explicit Note(const QDateTime& when = {}, const QString& text = {}) : Record(schema()) {
        // An invalid date, such as the default, is accepted here and refused only by the save.
        setValue(at, when);
        setValue(body, text);
    }
    QDateTime noteAt() const { return dateAt(at); }
    QString noteBody() const { return textAt(body); }
    Book* noteBook() const { return referenceAs<Book>(book); }
    void setNoteBook(Book* b) { setReference(book, b); }
};

// Parents stand before the types that link to them.
inline const QList<const RecordSchema*>& testEntities() {
    static const QList<const RecordSchema*> all{&Shelf::schema(), &Book::schema(), &Note::schema()};
    return all;
}

struct TestStore : TempStore {
    TestStore() : TempStore(testEntities()) {}
};
