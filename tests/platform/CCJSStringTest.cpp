// JavaScript string literals built from hostile values: each one evaluates to exactly the bytes
// given, in a script and inside a page's <script> element, and never runs code.
#include "support/OnlineTestKit.h"
#include "support/PageServer.h"

#include "engine/CCJSString.h"
#include "engine/CCText.h"
#include "platform/CCWebJS.h"

#include <QWebView>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Turns awkward strings into JavaScript literals with CCJSString::appendLiteral and has a real web
// page evaluate them. The fixture serves and loads a small page for each test, and both page tests
// walk the same list of values. Each value must come back byte for byte, and window.pwned must
// still be 0, since several values try to set it to 1. The last test needs no page and compares
// the literal text itself.
struct HostileValue
{
    const char *name;
    std::string value;
};

std::vector<HostileValue> hostileValues()
{
    std::string controls;
    // Starts at 1 because the values are passed on as C strings, which a zero byte would cut
    // short.
    for (int c = 1; c < 32; ++c)
    {
        controls += static_cast<char>(c);
    }
    controls += '\x7F';
    std::string longText;
    // One repeat is 20 bytes, so the value reaches 400,000 bytes with something to escape all the
    // way through.
    for (int i = 0; i < 20000; ++i)
    {
        longText += "ab\"c\\d\n</script>\xE2\x80\xA8'";
    }
    // Some literals are split after a hex escape: a following b, c or e is itself a hex digit and
    // would be taken into the escape.
    return {
        {"plain", "Guest 1234567"},
        {"empty", ""},
        {"double quotes", "say \"hi\""},
        {"single quotes", "it's '; window.pwned = 1; '"},
        {"backslashes", "C:\\new\\table \\\" \\\\"},
        {"escape look-alike", "\\u0041\\x41\\n"},
        {"line breaks", "one\ntwo\rthree\r\n"},
        {"control characters", controls},
        {"line and paragraph separators", "a\xE2\x80\xA8"
                                          "b\xE2\x80\xA9"
                                          "c"},
        {"break out of the call", "\"); window.pwned = 1; (\""},
        {"script end tag", "</script><script>window.pwned = 1;</script>"},
        {"html comment", "<!-- <script>"},
        {"utf-8", "Gr\xC3\xBC\xC3\x9F"
                  "e \xF0\x9F\x98\x80 \xE4\xB8\xAD"},
        {"very long text", longText},
    };
}

class JSStringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        page.openPage(server.url().constData());
        // Loading needs frames to run. If it does not finish, the failed assertion keeps the test
        // body from running.
        ASSERT_TRUE(OnlineTestKit::runFramesUntil([&] { return page.isLoaded(); }, 10000));
    }

    std::string evaluate(const std::string &script)
    {
        CCText result;
        page.evaluateScript(script.c_str(), result);
        // The null check matters because a std::string must not be built from a null pointer.
        return result.buffer ? std::string(result.buffer, result.length) : std::string();
    }

    // Declared before the page, so it is destroyed after it.
    PageServer server{"<html><body>bridge</body></html>"};
    CCWebJS page{nullptr};
};

TEST_F(JSStringTest, EveryHostileValueRoundTripsThroughAScriptAndRunsNoCode)
{
    for (const HostileValue &hostile : hostileValues())
    {
        CCText literal;
        CCJSString::appendLiteral(literal, hostile.value.c_str());
        // The page is kept between values, so the flag is reset to keep one value's escape from
        // being blamed on the next.
        evaluate("window.pwned = 0;");
        const std::string script = std::string("(function () { var value = ") + literal.buffer + "; return value; })()";
        EXPECT_EQ(evaluate(script), hostile.value) << hostile.name;
        EXPECT_EQ(evaluate("String(window.pwned)"), "0") << hostile.name;
    }
}

TEST_F(JSStringTest, LiteralsInsideAPageScriptElementCannotEndIt)
{
    for (const HostileValue &hostile : hostileValues())
    {
        CCText literal;
        CCJSString::appendLiteral(literal, hostile.value.c_str());
        // The HTML parser ends a script element at the first end tag, even inside a JavaScript
        // string, so quoting alone is not enough here.
        const std::string html = std::string("<html><body><script>window.pwned = 0; window.value = ") + literal.buffer +
                                 ";</script></body></html>";
        // setHtml loads the markup at once, so the next line can already read window.value.
        page.view()->setHtml(QString::fromUtf8(html.c_str()));
        EXPECT_EQ(evaluate("window.value"), hostile.value) << hostile.name;
        EXPECT_EQ(evaluate("String(window.pwned)"), "0") << hostile.name;
    }
}

TEST(JSStringLiteral, EscapesOnlyWhatItMust)
{
    // The last two rows are neighbours: U+2028 is escaped, while U+2027, which differs only in its
    // final byte, passes through unchanged.
    const struct
    {
        const char *value;
        const char *literal;
    } cases[] = {
        {"abc 123", "\"abc 123\""},
        {"a\"b", "\"a\\\"b\""},
        {"a\\b", "\"a\\\\b\""},
        {"a\nb\rc", "\"a\\nb\\rc\""},
        {"</script>", "\"\\u003C/script\\u003E\""},
        {"\x01", "\"\\u0001\""},
        {"\xE2\x80\xA8", "\"\\u2028\""},
        {"\xE2\x80\xA7", "\"\xE2\x80\xA7\""},
    };
    for (const auto &c : cases)
    {
        CCText literal;
        CCJSString::appendLiteral(literal, c.value);
        EXPECT_STREQ(literal.buffer, c.literal) << c.value;
    }
    // The existing text must survive, and a null pointer must still give a complete, empty
    // literal.
    CCText fromNull("x = ");
    CCJSString::appendLiteral(fromNull, nullptr);
    EXPECT_STREQ(fromNull.buffer, "x = \"\"");
}
} // namespace
