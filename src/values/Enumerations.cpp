/*
 * Maps each video choice to its fixed wording.
 */
#include "values/Enumerations.h"

QString label(VideoDeferral deferral) {
    switch (deferral) {
    case VideoDeferral::never:
        return QStringLiteral("Never");
    case VideoDeferral::fullScreenOnly:
        return QStringLiteral("Full-screen video only");
    // Leaves the switch so that every path returns a text.
    case VideoDeferral::always:
        break;
    }
    return QStringLiteral("Any playing video");
}

