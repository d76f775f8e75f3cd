#pragma once

class CCText;

// Builds JavaScript string literals for scripts run in web pages. Values come from servers,
// other players and the player's own typing, so every character that could end the literal,
// break the line, or close the page's <script> element is escaped: the literal always
// evaluates to exactly the bytes given and never to code.
class CCJSString
{
public:
    // Appends value (UTF-8) to script as a double-quoted literal, quotes included. A null
    // value gives "".
    static void appendLiteral(CCText &script, const char *value);
};
