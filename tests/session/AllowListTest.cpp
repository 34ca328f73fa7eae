/*
 * Checks the two halves of the allow list: how a line the user typed becomes a SiteRule of host
 * and optional path prefix, and how an address is held against such lines. A line that gives no
 * host yields no rule and so allows nothing. An address passes as soon as one line matches both
 * its host and its path.
 */
#include "session/AllowList.h"

#include <gtest/gtest.h>

using AllowList::SiteRule;

TEST(AllowListTest, ParsesLines) {
    // A rule without a prefix stands for the whole site, which differs from one with the prefix
    // "/".
    const auto rule = [](const char* host, std::optional<QString> prefix = std::nullopt) {
        return std::optional<SiteRule>(SiteRule{QString::fromUtf8(host), std::move(prefix)});
    };
    const QList<std::pair<QString, std::optional<SiteRule>>> cases = {
        {"", std::nullopt},
        {"   \t", std::nullopt},
        {"https://", std::nullopt},
        {"/docs", std::nullopt},
        {"https:///docs", std::nullopt},
        {"  ExAmple.ORG \n", rule("example.org")},
        {"HTTPS://example.org/Guide/", rule("example.org", "/Guide")},
        {"Http://example.org", rule("example.org")},
        {"https://http://example.org", rule("example.org")},
        {"example.org/", rule("example.org")},
        {"example.org//", rule("example.org", "/")},
        {"example.org///a//b//", rule("example.org", "/a//b")},
        {"example.org:8080", rule("example.org:8080")},
        {"*.example.org", rule("*.example.org")},
        {"ftp://example.org", rule("ftp:", "/example.org")},
        {"example.org/docs?x=1", rule("example.org", "/docs?x=1")},
        {" exa mple.org/a b ", rule("exa mple.org", "/a b")},
    };
    for (const auto& [line, expected] : cases)
        EXPECT_EQ(SiteRule::parse(line), expected) << line.toStdString();

    // Lines without a host are left out, and the others keep the order they were written in.
    EXPECT_EQ(AllowList::rules({"", "b.org", "/x", "a.org/y"}),
              (QList{SiteRule{"b.org", std::nullopt}, SiteRule{"a.org", "/y"}}));
}

// Each case pairs one line with one address, so a result cannot come from another line.
TEST(AllowListTest, MatchesHostsAndPaths) {
    struct Case {
        const char* line;
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        // The whole site, its subdomains at any depth, either scheme.
        {" Example.ORG ", "https://example.org/anything", true},
        {" Example.ORG ", "http://www.example.org", true},
        {" Example.ORG ", "https://a.b.example.org/x?q=1", true},
        {" Example.ORG ", "https://EXAMPLE.org/", true},
        {" Example.ORG ", "https://myexample.org/", false},
        {" Example.ORG ", "https://example.org.evil.net/", false},
        {" Example.ORG ", "https://evil.net/example.org", false},
        {" Example.ORG ", "https://example.org@evil.net/", false},
        {"www.example.org", "https://www.example.org/", true},
        {"www.example.org", "https://m.www.example.org/", true},
        {"www.example.org", "https://example.org/", false},
        // A path prefix is whole segments, case-sensitive.
        {"HTTPS://example.org/Guide/", "https://example.org/Guide", true},
        {"HTTPS://example.org/Guide/", "https://example.org/Guide/", true},
        {"HTTPS://example.org/Guide/", "http://docs.example.org/Guide/intro", true},
        {"HTTPS://example.org/Guide/", "https://example.org/guide", false},
        {"HTTPS://example.org/Guide/", "https://example.org/Guidebook", false},
        {"HTTPS://example.org/Guide/", "https://example.org/", false},
        {"example.org/Guide", "https://example.org/Gu%69de/intro", true},
        // Dot segments cannot climb out of the prefix.
        {"example.org/Guide", "https://example.org/Guide/../admin", false},
        {"example.org/Guide", "https://example.org/Guide/%2E%2E/admin", false},
        {"example.org/a b", "https://example.org/a%20b/c", true},
        // "//": the root page only.
        {"example.org//", "https://example.org", true},
        {"example.org//", "https://example.org/", true},
        {"example.org//", "https://example.org/docs", false},
        {"example.org/", "https://example.org/docs", true},
        // Lines that can never match.
        {"example.org:8080", "https://example.org:8080/", false},
        {"*.example.org", "https://www.example.org/", false},
        {"ftp://example.org", "ftp://example.org/", false},
        {"example.org/docs?x=1", "https://example.org/docs?x=1", false},
        {"exa mple.org", "https://example.org/", false},
        // Addresses without a host.
        {"example.org", "file:///home/me/example.org", false},
        {"example.org", "about:blank", false},
        {"example.org", "", false},
    };
    for (const Case& c : cases) {
        const QUrl address(QString::fromUtf8(c.address));
        EXPECT_EQ(AllowList::allows(address, {QString::fromUtf8(c.line)}), c.allowed)
            << c.line << " / " << c.address;
    }
}

TEST(AllowListTest, AnyLineAllows) {
    const QUrl address("https://docs.example.org/api");
    // An empty list allows nothing, and blank lines are no wildcard.
    EXPECT_FALSE(AllowList::allows(address, {}));
    EXPECT_FALSE(AllowList::allows(address, {"", "   "}));
    // Lines that fail or are blank do not stop the search: the third one matches.
    EXPECT_TRUE(AllowList::allows(address, {"other.net", "", "example.org/api"}));
    // The prefix "/apis" is longer than the path "/api", so it does not cover it.
    EXPECT_FALSE(AllowList::allows(address, {"other.net", "example.org/apis"}));
}
