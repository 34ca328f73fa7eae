#include "app/SingleInstance.h"

#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SingleInstanceTest, ASecondStartHandsItsFilesToTheFirst) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    SingleInstance first(socket);
    ASSERT_TRUE(first.listen());
    QSignalSpy requests(&first, &SingleInstance::requested);

    SingleInstance second(socket);
    EXPECT_FALSE(second.listen()); // the first answers
    ASSERT_TRUE(second.forwardToRunning({QStringLiteral("/home/me/deck.json")}));

    ASSERT_TRUE(requests.wait(2000));
    EXPECT_EQ(requests.first().at(0).toStringList(), QStringList{QStringLiteral("/home/me/deck.json")});
    EXPECT_TRUE(requests.first().at(1).toBool());
}

TEST(SingleInstanceTest, ASocketLeftByADeadProcessIsTakenOver) {
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("tessilor.socket"));
    {
        QFile stale(socket);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance only(socket);
    EXPECT_FALSE(only.forwardToRunning({}, 200));
    EXPECT_TRUE(only.listen());
}

TEST(SingleInstanceTest, OnlyWellFormedMessagesAreTaken) {
    const QList<std::pair<QByteArray, bool>> cases{
        {SingleInstance::encode({QStringLiteral("/tmp/a.json")}), true},
        {R"({"open": [], "show": true})", true},
        {R"({"open": ["relative/a.json"], "show": true})", false},
        {R"({"open": [1], "show": true})", false},
        {R"({"open": "/tmp/a.json", "show": true})", false},
        {R"({"open": []})", false},
        {"[]", false},
        {"not json", false},
        {QByteArray(2 << 20, ' '), false},
    };
    for (const auto& [bytes, valid] : cases)
        EXPECT_EQ(SingleInstance::parse(bytes).has_value(), valid) << bytes.left(60).toStdString();
}
