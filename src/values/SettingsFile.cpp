/*
 * Makes the shared default settings on first use, from the member initialisers.
 */
#include "values/SettingsFile.h"

const SettingsFile& SettingsFile::defaults() {
    static const SettingsFile value;
    return value;
}
