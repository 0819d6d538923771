/*
 * Checks that OpenUrl hands web links to the installed opener and refuses and logs other text,
 * using a recording opener so that no browser starts.
 */
#include "core/UrlOpener.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Installs an opener that records the links instead of starting a browser.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUrlOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    // The installed function captures this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { SetUrlOpener(nullptr); }

    std::vector<std::string> m_opened;
};

TEST_F(UrlOpenerTest, WebLinksReachTheOpener) {
    // The scheme matches in either case, and the link arrives unchanged, capitals included.
    for (const char* url :
         {"https://example.org/game-Rate", "http://example.org/a?b=c", "HTTPS://EXAMPLE.ORG/"})
        EXPECT_TRUE(OpenUrl(url)) << url;
    EXPECT_EQ(m_opened, (std::vector<std::string>{"https://example.org/game-Rate", "http://example.org/a?b=c",
                                                  "HTTPS://EXAMPLE.ORG/"}));
}

TEST_F(UrlOpenerTest, EverythingElseIsRefusedAndLogged) {
    // The explicit length 21 keeps the 20 characters of the link plus the zero byte; without it
    // the string would stop before the zero and be a valid link.
    const std::string cases[] = {
        "file:///etc/passwd",
        "",
        "-https://example.org/",
        "--new-window",
        "javascript:alert(1)",
        "ftp://example.org/",
        "https://example.org/\nsecond line",
        std::string("https://example.org/\0x", 21),
        "https://example.org/\x7F",
        "example.org",
    };
    for (const std::string& url : cases) {
        // A new capture for each link, so an earlier refusal cannot satisfy the check.
        cLogCapture log;
        EXPECT_FALSE(IsOpenableUrl(url)) << url;
        EXPECT_FALSE(OpenUrl(url)) << url;
        EXPECT_TRUE(log.Contains("refusing to open a link")) << url;
    }
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(UrlOpenerTest, LoggedTextShowsNoControlCharacters) {
    cLogCapture log;
    // Carriage return and line feed are each logged as one question mark, hence two.
    EXPECT_FALSE(OpenUrl("https://a\r\nb"));
    EXPECT_TRUE(log.Contains("https://a??b"));
}

}  // namespace
