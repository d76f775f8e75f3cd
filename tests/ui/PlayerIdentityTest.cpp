// How a player is named, flagged and faced on every screen: the cleaning of names from other
// players, guest names, country codes and the face chosen from the id.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/CCText.h"
#include "ui/PlayerIdentity.h"

TEST(PlayerIdentity, Names)
{
    struct Case
    {
        const char *name;
        const char *userID;
        const char *shown;
    };
    const Case cases[] = {
        {"Ada Lovelace", "4821937", "Ada Lovelace"},
        {"Bartholomew Fitzgerald", "1", "Bartholomew Fitzg..."}, // cut after 17 characters
        {"Zoë Ångström-Øster", "1", "Zoë Ångström-Øste..."},     // characters, not bytes
        {"李小龙", "1", "李小龙"},                               // kept whole for the font
        {"two\nlines\x01\x7F!", "1", "two lines  !"},            // one line, always
        {"", "4821937", "Guest 4821937"},                        // a guest, on every screen
        {nullptr, "web.12.34", "Guest web1234"},                 // ids without their dots
        {"", "player.with.a.long.id", "Guest playerwitha..."},   // guest names are cut too
        {"", nullptr, "Guest "},
        {"Abcdefghijklmnopqrstuvwxyz0123456789ABCD", "1", "Abcdefghijklmnopq..."},
        {"Abcdefghijklmnopé", "1", "Abcdefghijklmnopé"}, // 17 exactly, the last one wide
    };
    for (const Case &c : cases)
    {
        CCText shown("unchanged");
        PlayerIdentity::displayName(shown, c.name, c.userID);
        EXPECT_STREQ(shown.buffer, c.shown) << (c.name ? c.name : "null") << " / " << (c.userID ? c.userID : "null");
    }
    CCText guest;
    PlayerIdentity::guestName(guest, "1.2.3");
    EXPECT_STREQ(guest.buffer, "Guest 123");
}

TEST(PlayerIdentity, CountryCodes)
{
    const std::pair<const char *, bool> codes[] = {{"us", true},   {"DE", true},   {"u", false},
                                                   {"usa", false}, {"../", false}, {"a/", false},
                                                   {"", false},    {"é", false},   {nullptr, false}};
    for (const auto &c : codes)
    {
        EXPECT_EQ(PlayerIdentity::isPlainCountryCode(c.first), c.second) << (c.first ? c.first : "null");
    }
}

TEST(PlayerIdentity, FacesComeFromTheIdAndUseEveryPicture)
{
    EXPECT_EQ(PlayerIdentity::faceIndex(""), -1);
    EXPECT_EQ(PlayerIdentity::faceIndex(nullptr), -1);
    std::set<int> faces;
    for (int i = 0; i < 200; ++i)
    {
        const std::string id = std::to_string(4000000 + i);
        const int face = PlayerIdentity::faceIndex(id.c_str());
        ASSERT_GE(face, 0);
        ASSERT_LT(face, PlayerIdentity::FaceCount);
        EXPECT_EQ(PlayerIdentity::faceIndex(std::string(id).c_str()), face);
        faces.insert(face);
    }
    EXPECT_EQ(static_cast<int>(faces.size()), PlayerIdentity::FaceCount);
}
