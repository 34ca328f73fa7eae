#include "session/CoverName.h"

#include <gtest/gtest.h>

TEST(CoverName, NamesAnAddressAsItsSiteLineAndABrowsersOwnPagesAsTheUserSeesThem) {
    const struct {
        const char* address;
        const char* name;
    } cases[] = {
        // Web pages: host and path, as a site line is written.
        {"http://127.0.0.1:8123/x", "127.0.0.1/x"},
        {"https://WWW.Example.org/Docs/intro/?q=1#top", "www.example.org/Docs/intro"},
        {"https://example.org/", "example.org"},
        {"https://example.org", "example.org"},
        {"http://localhost/a%20b/../c", "localhost/c"},
        // The browsers' new-tab pages, whose address bar stays empty.
        {"chrome://new-tab-page-third-party/", "A new tab"},
        {"chrome://new-tab-page/", "A new tab"},
        {"chrome://newtab/", "A new tab"},
        {"about:newtab", "A new tab"},
        {"about:home", "A new tab"},
        {"about:privatebrowsing", "A new tab"},
        // Other pages of the browser's own, as its address bar shows them.
        {"chrome://settings/", "chrome://settings"},
        {"chrome://settings/people", "chrome://settings/people"},
        {"about:preferences#privacy", "about:preferences"},
        {"about:blank", "about:blank"},
        // No host: the whole address.
        {"file:///home/me/notes.html", "file:///home/me/notes.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CoverName::of(QUrl(QString::fromLatin1(c.address))), QString::fromLatin1(c.name));
    }
}
