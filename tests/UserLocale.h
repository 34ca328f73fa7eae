#pragma once

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

// A text a screen writes in the user's locale: en_US as the tests pin it, or
// German in the german-dates run, which leaves the locale to a German machine.
// The run says which, not LocalFormat, so a locale never applied fails there.
inline QString inUserLocale(const char* english, const char* german) {
    if (qEnvironmentVariable("TESSILOR_TEST_LOCALE") != QLatin1String("machine"))
        return QString::fromUtf8(english);
    EXPECT_EQ(QLocale::system().name(), QLatin1String("de_DE")) << "the machine run knows the texts of de_DE";
    return QString::fromUtf8(german);
}
