// Leaderboard data without a window: merging the server's reports, the order of a board, the
// texts of a row, the flag and icon lookups, and the character pictures of the versus splash.
#include <gtest/gtest.h>

#include <jansson.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "engine/CCApplicationRoot.h"
#include "engine/CCText.h"
#include "frontend/CharacterPictures.h"
#include "frontend/CountryFlags.h"
#include "frontend/LeaderboardBoard.h"
#include "frontend/LeaderboardText.h"
#include "frontend/PackagedFileLookup.h"
#include "frontend/SceneLeaderboards.h"
#include "ui/PlayerIdentity.h"

namespace
{
// JSON_DECODE_ANY also lets a bare value such as 7 parse, which the dropped-entry cases need. Text
// that does not parse, the empty string included, leaves value null, and json_decref accepts null.
// The holder owns the one reference json_loads returns, so value may be used no longer than the
// holder lives.
struct Json
{
    explicit Json(const char *text) : value(json_loads(text, JSON_DECODE_ANY, nullptr)) {}
    ~Json() { json_decref(value); }
    json_t *value;
};

// Feeds one report to the board through addEntry, the path for a single player; whole lists go
// through addReply, which has rules of its own for marks and removals.
void merge(LeaderboardBoard &board, const char *text)
{
    Json json(text);
    // A fatal assertion leaves this helper but not the calling test: after text that does not
    // parse, the test is marked as failed and goes on with the board as it was.
    ASSERT_NE(json.value, nullptr) << text;
    board.addEntry(json.value);
}

// The ids from first row to last, so a single comparison checks both the sorting and that no
// player has a second row.
std::vector<std::string> order(const LeaderboardBoard &board)
{
    std::vector<std::string> ids;
    for (int i = 0; i < board.count(); ++i)
    {
        ids.push_back(board.entry(i)->userID.buffer);
    }
    return ids;
}

// A run directory of our own with a few of the packaged files.
class PackagedFiles : public ::testing::Test
{
protected:
    // The files stay empty, because the lookups under test are judged by the path they return and
    // not by the content. A fatal failure in here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *file : {"Resources/common/flags/flag_us.png", "Resources/common/flags/flag_uk.png",
                                 "Resources/common/uimenu/icon_platform_windows.png"})
        {
            const QString path = root.path() + "/" + file;
            // Opening a QFile for writing creates the file but not its folders, so the missing
            // parents are made first.
            QDir().mkpath(QFileInfo(path).path());
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
        // QTemporaryDir::path() has no slash at its end; it is added here so that relative names
        // such as Resources/common can follow the root directly.
        setApplicationRootPath((root.path() + "/").toUtf8().constData());
    }
    // GoogleTest calls this before it destroys the fixture, so the root path is reset while the
    // temporary folder still exists.
    void TearDown() override { setApplicationRootPath(nullptr); }

    // Each test gets a new fixture object and with it a new folder, which is deleted together with
    // the fixture.
    QTemporaryDir root;
};
} // namespace

// Ids in board order with their counts and marks: "id wins/losses" + "+" won since, "-" lost since.
std::vector<std::string> rows(const LeaderboardBoard &board)
{
    std::vector<std::string> out;
    for (int i = 0; i < board.count(); ++i)
    {
        const LeaderboardEntry &e = *board.entry(i);
        // A missing count is -1 and prints its own minus sign, so "c 0/-1" is a player without
        // reported losses, not a mark. A mark stands after the second number, as in "b 0/1-".
        out.push_back(std::string(e.userID.buffer) + " " + std::to_string(e.wins) + "/" + std::to_string(e.losses) +
                      (e.wonSince ? "+" : "") + (e.lostSince ? "-" : ""));
    }
    return out;
}

TEST(LeaderboardBoard, WholeRepliesMergeInOnePass)
{
    struct Case
    {
        const char *name;
        const char *before; // a reply already merged
        const char *reply;
        // Passed to addReply: true drops the players the reply leaves out, false keeps them.
        bool replace;
        std::vector<std::string> rows;
        // How many entries addReply must hand back as dropped from the board.
        int removed;
    };
    // Marks compare with the row before the reply. From 1/2 to 2/3 both counts rise, which gives
    // only "+"; from 4/1 to 0/1 nothing rises, so there is no mark even though the wins changed. A
    // newcomer is compared with nothing won or lost, but only once the board has had a reply: "[]"
    // counts as one, while the empty text of the first case does not. A reply that is not a list
    // must leave the rows alone even when replace is set.
    const Case cases[] = {
        {"a first reply is only what is: nothing marked",
         "",
         R"([{"userID":"a","wins":1,"losses":2},{"userID":"b","wins":3,"losses":0}])",
         false,
         {"b 3/0", "a 1/2"},
         0},
        {"after a reply, newcomers are marked by their counts",
         "[]",
         R"([{"userID":"a","wins":1,"losses":2},{"userID":"b","wins":0,"losses":1},{"userID":"c","wins":0}])",
         false,
         {"a 1/2+", "c 0/-1", "b 0/1-"},
         0},
        {"the same reply again changes nothing",
         R"([{"userID":"a","wins":1,"losses":2}])",
         R"([{"userID":"a","wins":1,"losses":2}])",
         false,
         {"a 1/2"},
         0},
        {"raised counts are marked",
         R"([{"userID":"a","wins":1,"losses":2},{"userID":"b","wins":1,"losses":0}])",
         R"([{"userID":"a","wins":2,"losses":3},{"userID":"b","wins":1,"losses":1}])",
         false,
         {"a 2/3+", "b 1/1-"},
         0},
        {"a player twice in one reply: the last report counts",
         "[]",
         R"([{"userID":"a","wins":1,"losses":0},{"userID":"a","wins":5,"losses":0}])",
         false,
         {"a 5/0+"},
         0},
        {"merging keeps players the reply leaves out",
         R"([{"userID":"old","wins":9,"losses":0}])",
         R"([{"userID":"a","wins":1,"losses":0}])",
         false,
         {"old 9/0", "a 1/0+"},
         0},
        {"a new period replaces the last one's rows",
         R"([{"userID":"old","wins":9,"losses":0},{"userID":"a","wins":4,"losses":1}])",
         R"([{"userID":"a","wins":0,"losses":1},{"userID":"new","wins":1,"losses":0}])",
         true,
         {"new 1/0+", "a 0/1"},
         1},
        {"entries without an id are skipped",
         "[]",
         R"([{"wins":1},{"userID":""},7,{"userID":"a","wins":1}])",
         true,
         {"a 1/-1+"},
         0},
        {"a reply that is not a list changes nothing",
         R"([{"userID":"a","wins":1,"losses":0}])",
         R"({"userID":"b"})",
         true,
         {"a 1/0"},
         0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        LeaderboardBoard board;
        // Not asserted, unlike the reply below: the empty text of the first case fails to parse on
        // purpose, so addReply gets null and the board must still count as having had no reply.
        const Json before(c.before);
        board.addReply(before.value, false);
        const Json reply(c.reply);
        ASSERT_NE(reply.value, nullptr);
        // The result is kept in a variable because the loop at the end still reads the ids of the
        // dropped entries after they have left the board.
        const LeaderboardBoard::Removed removed = board.addReply(reply.value, c.replace);
        EXPECT_EQ(rows(board), c.rows);
        EXPECT_EQ(static_cast<int>(removed.size()), c.removed);
        // Every player left is found by id, and those who left are not.
        for (int i = 0; i < board.count(); ++i)
        {
            // This compares addresses, not contents: looking up the id must lead to the very entry
            // that stands in this row, also after rows were moved or removed.
            EXPECT_EQ(board.findEntry(board.entry(i)->userID.buffer), board.entry(i));
        }
        for (const auto &gone : removed)
        {
            EXPECT_EQ(board.findEntry(gone->userID.buffer), nullptr);
        }
    }
}

// Players a and c both have 3 wins, so their losses decide: c with 1 comes before a with 5. Player
// d sends its counts as strings; they must be compared as numbers, since as text "12" would sort
// below "3".
TEST(LeaderboardBoard, SortsByWinsThenFewerLosses)
{
    LeaderboardBoard board;
    merge(board, R"({"userID":"a","wins":3,"losses":5})");
    merge(board, R"({"userID":"b","wins":7,"losses":9})");
    merge(board, R"({"userID":"c","wins":3,"losses":1})");
    merge(board, R"({"userID":"d","wins":"12","losses":"0"})");
    EXPECT_EQ(order(board), (std::vector<std::string>{"d", "b", "c", "a"}));

    // A later report moves a player to its new place instead of adding a second row.
    merge(board, R"({"userID":"a","wins":20,"losses":5})");
    EXPECT_EQ(order(board), (std::vector<std::string>{"a", "d", "b", "c"}));
    EXPECT_EQ(board.count(), 4);
}

TEST(LeaderboardBoard, MarksWhatTheLastReportRaised)
{
    struct Case
    {
        const char *update;
        bool wonSince;
        bool lostSince;
    };
    // Each update is compared with the starting report of 4 wins and 2 losses. When both counts
    // rise, to 5 and 3, wonSince is set and lostSince stays false, so the two marks do not appear
    // together.
    const Case cases[] = {
        {R"({"userID":"p","wins":5,"losses":2})", true, false},  // more wins
        {R"({"userID":"p","wins":4,"losses":3})", false, true},  // more losses
        {R"({"userID":"p","wins":5,"losses":3})", true, false},  // both: counted as a win only
        {R"({"userID":"p","wins":4,"losses":2})", false, false}, // nothing raised
        {R"({"userID":"p","wins":4,"losses":2})", false, false}, // unchanged
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.update);
        LeaderboardBoard board;
        merge(board, R"({"userID":"p","wins":4,"losses":2})");
        // A new entry has nothing to compare with.
        EXPECT_FALSE(board.entry(0)->wonSince || board.entry(0)->lostSince);
        merge(board, c.update);
        EXPECT_EQ(board.entry(0)->wonSince, c.wonSince);
        EXPECT_EQ(board.entry(0)->lostSince, c.lostSince);
    }
    // A player met in a match joins a board that had a reply without a mark: that is no result.
    LeaderboardBoard board;
    const Json reply(R"([{"userID":"p","wins":4,"losses":2}])");
    // This gives the board its first reply. A newcomer in a second list would be marked by its
    // counts, but q arrives through addEntry with 3 wins and 1 loss and must stay unmarked.
    board.addReply(reply.value, true);
    merge(board, R"({"userID":"q","wins":3,"losses":1})");
    ASSERT_NE(board.findEntry("q"), nullptr);
    EXPECT_FALSE(board.findEntry("q")->wonSince || board.findEntry("q")->lostSince);
}

TEST(LeaderboardBoard, ReadsEveryKeyAndKeepsWhatALaterReportLeavesOut)
{
    LeaderboardBoard board;
    merge(board, R"({"userID":"web.4.2","countryCode":"SE","country":"Sweden","deviceType":"Windows",
                     "facebook":{"facebookID":"1234","name":"Ada Lovelace"},"wins":1,"losses":0})");
    // The second report leaves out the country, the Facebook fields and the losses. Texts keep
    // their earlier values, but counts do not: losses go from 0 to -1, because each report sets
    // both counts anew.
    merge(board, R"({"userID":"web.4.2","deviceType":"ios","wins":2})");
    const LeaderboardEntry *entry = board.findEntry("web.4.2");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->countryCode.buffer, "SE");
    EXPECT_STREQ(entry->country.buffer, "Sweden");
    EXPECT_STREQ(entry->facebookID.buffer, "1234");
    EXPECT_STREQ(entry->name.buffer, "Ada Lovelace");
    // The platform is the one the player was first seen with.
    EXPECT_STREQ(entry->deviceType.buffer, "Windows");
    EXPECT_EQ(entry->wins, 2);
    EXPECT_EQ(entry->losses, -1); // missing counts read as -1
    // Ids must match as a whole; the beginning of a known id finds nothing.
    EXPECT_EQ(board.findEntry("web.4"), nullptr);
}

TEST(LeaderboardBoard, ValuesOfOtherTypes)
{
    struct Case
    {
        const char *json;
        const char *userID;
        int wins;
    };
    // An id may be a number or a boolean and is then kept as its text. Wins may be a string, but
    // all of it must be a number that fits an int: "17" gives 17, while "17x" and "99999999999",
    // which is above 2147483647, give -1. A fraction is not rounded, so 1.5 gives -1 too.
    const Case cases[] = {
        {R"({"userID":42,"wins":"17"})", "42", 17}, {R"({"userID":true,"wins":"17x"})", "true", -1},
        {R"({"userID":"x","wins":1.5})", "x", -1},  {R"({"userID":"x","wins":"99999999999"})", "x", -1},
        {R"({"userID":"x","wins":null})", "x", -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.json);
        LeaderboardBoard board;
        merge(board, c.json);
        ASSERT_EQ(board.count(), 1);
        EXPECT_STREQ(board.entry(0)->userID.buffer, c.userID);
        EXPECT_EQ(board.entry(0)->wins, c.wins);
    }

    // Without an id an entry could never be merged again: it is dropped.
    LeaderboardBoard board;
    // All five texts are valid JSON, so merge passes them on and it is addEntry that must refuse
    // them. A null id counts as missing and does not become the text "null".
    for (const char *bad : {R"({"wins":3})", R"({"userID":"","wins":3})", R"({"userID":null})", "[1,2]", "7"})
    {
        merge(board, bad);
    }
    EXPECT_TRUE(board.isEmpty());
}

TEST(SceneLeaderboards, BoardIndexOfTheUpdateType)
{
    // The type is matched exactly, with case. Whatever is not "daily" or "weekly" falls back to
    // index 2, including another spelling, a number, a missing key and, below, a null update.
    const std::pair<const char *, int> cases[] = {
        {R"({"type":"daily"})", 0}, {R"({"type":"weekly"})", 1}, {R"({"type":"all"})", 2},
        {R"({"type":"Daily"})", 2}, {R"({"type":3})", 2},        {R"({})", 2},
    };
    for (const auto &c : cases)
    {
        Json json(c.first);
        EXPECT_EQ(SceneLeaderboards::boardIndexOf(json.value), c.second) << c.first;
    }
    EXPECT_EQ(SceneLeaderboards::boardIndexOf(nullptr), 2);
}

TEST(LeaderboardText, RankSuffixes)
{
    // The last digit picks the suffix unless the last two digits are 11, 12 or 13, which take
    // "th". So 101 ends in "st" but 111 in "th".
    const std::pair<int, const char *> cases[] = {
        {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},       {10, "10th"}, {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},     {23, "23rd"}, {101, "101st"},
        {111, "111th"}, {112, "112th"}, {113, "113th"}, {1000, "1000th"},
    };
    for (const auto &c : cases)
    {
        CCText text;
        LeaderboardText::rank(text, c.first);
        EXPECT_STREQ(text.buffer, c.second);
    }
}

TEST(LeaderboardText, NamesAreTheEntrysNameOrItsGuestName)
{
    // The cleaning and cutting are PlayerIdentity's (tests/ui); a row passes it both fields.
    const std::pair<const char *, const char *> cases[] = {{"Bartholomew Fitzgerald", "Bartholomew Fitzg..."},
                                                           {"", "Guest web1234"}};
    for (const auto &c : cases)
    {
        LeaderboardEntry entry;
        entry.name.set(c.first);
        // Set for both cases, so the first one also shows that a real name wins over the guest
        // name.
        entry.userID.set("web.12.34");
        CCText shown;
        LeaderboardText::name(shown, entry);
        EXPECT_STREQ(shown.buffer, c.second) << c.first;
    }
}

TEST(LeaderboardText, FlagCodes)
{
    struct Case
    {
        const char *countryCode;
        const char *country;
        const char *code; // null: no flag
    };
    // A code of two letters is returned as it was sent, so "SE" stays in capitals; countryFlagPath
    // takes care of the case later. Anything else in the code field, such as "usa", is passed over
    // and the country name is looked up instead, which gives "ca" for Canada.
    const Case cases[] = {
        {"us", "", "us"},
        {"SE", "Norway", "SE"}, // the code wins over the name
        {"", "United States", "us"},
        {"", "united-kingdom", "uk"},
        {"", "Korea, Republic of", "kr"},
        {"", "South Africa", "za"},
        {"usa", "Canada", "ca"},
        {"", "France", nullptr}, // not in the table
        {"", "X", nullptr},      // one character
        {"", "", nullptr},
        {"./", "", nullptr}, // two characters, but not letters
    };
    for (const Case &c : cases)
    {
        LeaderboardEntry entry;
        entry.countryCode.set(c.countryCode);
        entry.country.set(c.country);
        const char *code = LeaderboardText::flagCode(entry);
        SCOPED_TRACE(std::string(c.countryCode) + "|" + c.country);
        if (c.code)
        {
            ASSERT_NE(code, nullptr);
            EXPECT_STREQ(code, c.code);
        }
        else
        {
            EXPECT_EQ(code, nullptr);
        }
    }
}

TEST(CharacterPictures, FirstContainedNameWins)
{
    // The names are searched for inside the character's type in a fixed order, and that order
    // decides when two of them fit: "burgerfries" gives the burger and "tanksoldier" the soldier,
    // not the tank. Moving a name in that order can therefore change the picture of a combined
    // type. A type without a match, an empty one or null gets the iBot picture.
    const std::pair<const char *, const char *> cases[] = {
        {"aBot", "androids/uimenu/ui_aBot_cropped.png"},
        {"iBot", "androids/uimenu/ui_iBot_cropped.png"},
        {"doubleburger", "dedaduz/uimenu/ui_burger_cropped.png"},
        {"doublefries", "dedaduz/uimenu/ui_fries_cropped.png"},
        {"burgerfries", "dedaduz/uimenu/ui_burger_cropped.png"},
        {"tanksoldier", "tanks/uimenu/ui_soldier_cropped.png"},
        {"miniche", "tanks/uimenu/ui_soldier_cropped.png"},
        {"tank", "tanks/uimenu/ui_tank_cropped.png"},
        {"Tank", "androids/uimenu/ui_iBot_cropped.png"}, // case counts
        {"", "androids/uimenu/ui_iBot_cropped.png"},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(std::string(characterPicturePath(c.first)), std::string("Resources/") + c.second) << c.first;
    }
    EXPECT_STREQ(characterPicturePath(nullptr), "Resources/androids/uimenu/ui_iBot_cropped.png");
}

TEST_F(PackagedFiles, FlagPathsOnlyForTwoLettersWithAFlag)
{
    // The letters are lower-cased for the file name, so "US" finds flag_us.png. "fr" has the right
    // form but no file in this fixture. ".." and "u/" have the right length but are not letters,
    // so they must not become part of a path.
    const std::pair<const char *, const char *> cases[] = {
        {"us", "Resources/common/flags/flag_us.png"},
        {"US", "Resources/common/flags/flag_us.png"},
        {"Uk", "Resources/common/flags/flag_uk.png"},
        {"fr", nullptr}, // no such flag
        {"usa", nullptr},
        {"u", nullptr},
        {"", nullptr},
        {"..", nullptr},
        {"u/", nullptr},
    };
    for (const auto &c : cases)
    {
        // The preset text shows that a failed lookup leaves the caller's path untouched instead of
        // clearing it.
        CCText path("unchanged");
        const bool found = PlayerIdentity::countryFlagPath(path, c.first);
        EXPECT_EQ(found, c.second != nullptr) << c.first;
        EXPECT_STREQ(path.buffer, c.second ? c.second : "unchanged") << c.first;
    }
    CCText path;
    EXPECT_FALSE(PlayerIdentity::countryFlagPath(path, nullptr));
}

TEST_F(PackagedFiles, LowerCasedPathsFindTheFilesAsTheyAreOnDisk)
{
    // The result is relative to the application root and spelled as on disk, whatever the case of
    // the request. Paths with "..", a doubled slash or a leading slash are refused, although the
    // first two would lead to the existing icon if the file system resolved them.
    const std::pair<const char *, const char *> cases[] = {
        {"resources/common/uimenu/icon_platform_windows.png", "Resources/common/uimenu/icon_platform_windows.png"},
        {"Resources/common/uimenu/icon_platform_windows.png", "Resources/common/uimenu/icon_platform_windows.png"},
        {"RESOURCES/COMMON/UIMENU/ICON_PLATFORM_WINDOWS.PNG", "Resources/common/uimenu/icon_platform_windows.png"},
        {"resources/common/uimenu/icon_platform_amiga.png", nullptr},
        {"resources/common/uimenu", nullptr}, // a folder is no file
        {"resources/common/../common/uimenu/icon_platform_windows.png", nullptr},
        {"resources//common/uimenu/icon_platform_windows.png", nullptr},
        {"/resources/common/uimenu/icon_platform_windows.png", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases)
    {
        CCText found("unchanged");
        // The return value and the text are checked together: a hit must fill in the path, and a
        // miss must leave the preset text as it was.
        EXPECT_EQ(findPackagedFileIgnoringCase(c.first, found), c.second != nullptr) << c.first;
        EXPECT_STREQ(found.buffer, c.second ? c.second : "unchanged") << c.first;
    }
}
