// Lists kept as compact JSON read back the same whether the common plain
// form is split directly or the bytes go through the JSON reader.
#include "db/Record.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

QStringList throughJsonReader(const QByteArray& stored) {
    QStringList list;
    for (const QJsonValue& item : QJsonDocument::fromJson(stored).array())
        list.append(item.toString());
    return list;
}

TEST(RecordLists, EveryStoredFormReadsAsTheJsonReaderReadsIt) {
    const QList<QByteArray> cases{
        "[]", "[\"\"]", "[\"a\"]", "[\"a\",\"b c\"]", "[\"a\",\"\",\"b\"]",
        // Escapes and text beyond ASCII.
        "[\"q\\\"b\"]", "[\"\\u00e9\"]", "[\"\xc3\xa9\"]", "[\"a\\/b\"]",
        // Not the compact writer's form, or not a list of text at all.
        "[\"a\",]", "[\"a\" ,\"b\"]", "[ \"a\"]", "[\"a\"]x", "[\"a]", "[\"a\",\"b\"", "[1]",
        "[\"a\",1]", "[null]", "{\"a\":1}", "", "[", "]", "\"a\"", "[\"a\"\"b\"]"};
    for (const QByteArray& stored : cases)
        EXPECT_EQ(Record::stringListFrom(stored), throughJsonReader(stored)) << stored.constData();
}

} // namespace
