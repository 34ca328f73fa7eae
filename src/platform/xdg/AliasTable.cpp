/*
 * Translates between portable application ids and desktop ids by walking one constant table.
 * Looking up a portable id stops at the first row that has it, while looking up a desktop id
 * gathers every row that lists it. The test for a relation is the first lookup tried in both
 * directions. An unknown id is no error and gives an empty list or false.
 */
#include "platform/xdg/AliasTable.h"

#include <utility>
#include <vector>

namespace {

struct Alias {
    // Expected once in the table: desktopIdsFor() stops at the first match, so a second row with
    // the same id would have no effect there.
    QString portableId;
    QStringList desktopIds;
};

// Packaged, Flatpak and Snap spellings of the same application where they differ.
const std::vector<Alias>& table() {
    // Built on the first call, which makes the table usable from other files' static initialisers
    // whatever their order.
    static const std::vector<Alias> aliases{
        {QStringLiteral("com.google.Chrome"), {QStringLiteral("google-chrome")}},
        {QStringLiteral("com.brave.Browser"), {QStringLiteral("brave-browser")}},
        {QStringLiteral("us.zoom.xos"),
         {QStringLiteral("Zoom"), QStringLiteral("zoom"), QStringLiteral("us.zoom.Zoom")}},
        {QStringLiteral("com.microsoft.teams"),
         {QStringLiteral("teams"), QStringLiteral("teams-for-linux"),
          QStringLiteral("com.github.IsmaelMartinez.teams_for_linux")}},
        {QStringLiteral("com.microsoft.teams2"),
         {QStringLiteral("teams"), QStringLiteral("teams-for-linux"),
          QStringLiteral("com.github.IsmaelMartinez.teams_for_linux")}},
        // The system's own browser: on Linux, Firefox.
        {QStringLiteral("com.apple.Safari"),
         {QStringLiteral("firefox"), QStringLiteral("firefox-esr"),
          QStringLiteral("org.mozilla.firefox"), QStringLiteral("firefox_firefox")}},
        {QStringLiteral("company.thebrowser.Browser"),
         {QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
          QStringLiteral("org.chromium.Chromium"), QStringLiteral("chromium_chromium")}},
        // The terminal default: whichever common terminal the user has.
        {QStringLiteral("com.apple.Terminal"),
         {QStringLiteral("org.gnome.Terminal"), QStringLiteral("org.gnome.Console"),
          QStringLiteral("konsole"), QStringLiteral("org.kde.konsole"),
          QStringLiteral("xfce4-terminal"), QStringLiteral("xterm"), QStringLiteral("debian-xterm"),
          QStringLiteral("debian-uxterm"), QStringLiteral("kitty"), QStringLiteral("alacritty"),
          QStringLiteral("Alacritty"), QStringLiteral("tilix"),
          QStringLiteral("com.gexperts.Tilix"), QStringLiteral("terminator")}},
        {QStringLiteral("com.apple.FaceTime"), {}},
        {QStringLiteral("com.apple.dt.Xcode"), {}},
    };
    return aliases;
}

} // namespace

namespace AliasTable {

bool isPortable(const QString& id) {
    for (const Alias& alias : table()) {
        // A row without desktop ids still counts: "com.apple.FaceTime" is portable although
        // desktopIdsFor() returns an empty list for it. An empty list therefore does not show that
        // an id is unknown.
        if (alias.portableId == id)
            return true;
    }
    return false;
}

QStringList desktopIdsFor(const QString& portableId) {
    for (const Alias& alias : table()) {
        if (alias.portableId == portableId)
            return alias.desktopIds;
    }
    return {};
}

QStringList portableIdsFor(const QString& desktopId) {
    QStringList ids;
    // No early exit, because rows may share desktop ids: "teams" yields both "com.microsoft.teams"
    // and "com.microsoft.teams2", in table order.
    for (const Alias& alias : table()) {
        if (alias.desktopIds.contains(desktopId))
            ids << alias.portableId;
    }
    return ids;
}

bool related(const QString& a, const QString& b) {
    // For "kitty" and "com.apple.Terminal" the first lookup finds nothing and the second succeeds,
    // so the order of arguments does not matter. Two desktop ids of one row, such as "kitty" and
    // "xterm", are not related, and neither is an id to itself.
    return desktopIdsFor(a).contains(b) || desktopIdsFor(b).contains(a);
}

} // namespace AliasTable
