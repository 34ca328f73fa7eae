#pragma once

#include <QProcessEnvironment>

// The environment for a test that runs one of its own cases again in a child
// process: this one's, less GoogleTest's sharding, which would hand the child
// a share of its one case (most often none).
inline QProcessEnvironment childTestEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}
