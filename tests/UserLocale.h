#pragma once

#include <QString>
#include <gtest/gtest.h>

// A text a screen writes in the user's locale: en_US as the tests pin it, or
// German in the german-dates run, which leaves the locale to a machine whose
// dates are German. The run says which, not LocalFormat, so a locale never
// applied fails there.
inline QString inUserLocale(const char* english, const char* german) {
    if (qEnvironmentVariable("TESSILOR_TEST_LOCALE") != QLatin1String("machine"))
        return QString::fromUtf8(english);
    EXPECT_TRUE(qEnvironmentVariable("LC_ALL").isEmpty() &&
                qEnvironmentVariable("LC_TIME") == QLatin1String("de_DE.UTF-8"))
        << "the machine run knows the dates of de_DE";
    return QString::fromUtf8(german);
}
