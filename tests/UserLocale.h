#pragma once

#include "core/LocalFormat.h"

#include <QString>
#include <gtest/gtest.h>

// A text a screen writes in the user's locale: en_US as the tests pin it, or
// German in the german-dates run, which leaves the locale to a German machine.
inline QString inUserLocale(const char* english, const char* german) {
    const QString name = LocalFormat::user().locale().name();
    if (name == QLatin1String("de_DE"))
        return QString::fromUtf8(german);
    EXPECT_EQ(name, QLatin1String("en_US")) << "the tests know the texts of en_US and de_DE";
    return QString::fromUtf8(english);
}
