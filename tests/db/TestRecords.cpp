/*
 * Describes the fields of the test records and reads the lists on the parent's side of each link.
 * Each schema is a local static built on first use, so a child's schema can point to its parent's
 * whichever is asked for first. The fields must stand in the order of the class's Field enum,
 * whose values the accessors pass.
 */
#include "TestRecords.h"

const RecordSchema& Shelf::schema() {
    static const RecordSchema entity{
        QStringLiteral("Shelf"),
        {{QStringLiteral("id"), FieldType::text, false, {}, true},
         {QStringLiteral("label"), FieldType::text, false, QStringLiteral("unnamed")}},
        false,
        [] { return new Shelf; }};
    return entity;
}

const RecordSchema& Book::schema() {
    static const RecordSchema entity{
        QStringLiteral("Book"),
        {{QStringLiteral("key"), FieldType::text, false, {}, true},
         {QStringLiteral("title"), FieldType::text},
         {QStringLiteral("pages"), FieldType::integer, false, qint64(0)},
         {QStringLiteral("readAt"), FieldType::date, true},
         {QStringLiteral("shelf"), FieldType::reference, true, {}, false, false, &Shelf::schema(),
          QStringLiteral("books")},
         {QStringLiteral("rating"), FieldType::real, false, 0.0}},
        false,
        [] { return new Book; }};
    return entity;
}

const RecordSchema& Note::schema() {
    static const RecordSchema entity{
        QStringLiteral("Note"),
        {{QStringLiteral("at"), FieldType::date, false, {}, false, true},
         {QStringLiteral("body"), FieldType::text},
         {QStringLiteral("book"), FieldType::reference, true, {}, false, false, &Book::schema(),
          QStringLiteral("notes")}},
        true,
        [] { return new Note; }};
    return entity;
}

// The list follows from the link field of the books, so it is changed by setting a book's shelf,
// not here.
QList<Book*> Shelf::books() const {
    return linkedRecordsAs<Book>(Book::schema(), Book::shelf);
}

QList<Note*> Book::notes() const {
    return linkedRecordsAs<Note>(Note::schema(), Note::book);
}
