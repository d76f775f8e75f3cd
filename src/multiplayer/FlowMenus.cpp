/*
 * Turns the flow's state changes and the server's JSON into calls on four scenes that the engine
 * owns. The scene pointers are null without an engine and again after release, so each use of them
 * is guarded and a missing scene just drops its part of the picture. Match players go into the
 * leaderboards scene first, where country codes and findLeaderboardEntry look them up later. The
 * news feed keeps its own memory of shown lines, which resyncFeed and addFeed use together to
 * avoid showing news twice after a new login.
 */
#include "multiplayer/FlowMenus.h"

#include "engine/CCEngine.h"
#include "frontend/SceneBackground.h"
#include "frontend/SceneLeaderboards.h"
#include "frontend/ScenePlayScreen.h"
#include "frontend/SceneSplashScreen.h"
#include "game/CharacterPlayer.h"
#include "multiplayer/ServerJSON.h"
#include "ui/CCTile3DButton.h"
#include "ui/PlayerIdentity.h"

#include <jansson.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

FlowMenus::FlowMenus()
{
    // Without an engine the four pointers keep their null initialisers, which the other methods
    // check for.
    if (!gEngine)
    {
        return;
    }
    background = new SceneBackground();
    gEngine->addScene(background);
    splash = new SceneSplashScreen();
    gEngine->addScene(splash);
    playScreen = new ScenePlayScreen();
    gEngine->addScene(playScreen);
    leaderboards = new SceneLeaderboards();
    gEngine->addScene(leaderboards);
}

FlowMenus::~FlowMenus()
{
    release();
}

void FlowMenus::release()
{
    // The engine owns the scenes: marking them is enough, it deletes them in its next frame (or
    // on its own shutdown).
    for (CCSceneBase *scene : std::initializer_list<CCSceneBase *>{leaderboards, playScreen, splash, background})
    {
        if (scene)
        {
            scene->deleteLater();
        }
    }
    // Forgetting the scenes makes a second run, such as the destructor's after an explicit
    // release, skip them; the engine may have deleted them by then.
    leaderboards = nullptr;
    playScreen = nullptr;
    splash = nullptr;
    background = nullptr;
}

void FlowMenus::stateChanged(FlowState to, FlowState from, const char *characterType)
{
    switch (to)
    {
    case FlowState::Menu:
        // Between the menu and the queues the menu stays as it is.
        if (!isMenuState(from))
        {
            openMenu(characterType);
        }
        break;
    case FlowState::Match:
        if (background)
        {
            background->setFeedVisible(false);
        }
        break;
    case FlowState::Results:
        showResults();
        break;
    // Idle, the queues and MatchLeaving change nothing here; the idle picture comes through
    // showIdlePair instead.
    default:
        break;
    }
}

void FlowMenus::openMenu(const char *characterType)
{
    if (background)
    {
        background->showBackground();
    }
    // Takes down the leaderboards as well as the splash, so a menu opened from the results does
    // not keep the boards up.
    hideVersus();
    if (playScreen)
    {
        playScreen->showMenu();
        playScreen->showPlayerView(characterType ? characterType : "");
    }
    if (background)
    {
        background->setFeedVisible(true);
    }
}

void FlowMenus::showResults()
{
    if (playScreen)
    {
        playScreen->hideMenu();
    }
    if (background)
    {
        background->showBackground();
    }
    if (leaderboards)
    {
        leaderboards->show();
    }
    if (background)
    {
        background->setFeedVisible(false);
    }
}

void FlowMenus::showIdlePair(const char *player1Type, const char *player2Type)
{
    if (playScreen)
    {
        playScreen->hideMenu();
    }
    if (background)
    {
        background->showBackground();
    }
    if (splash)
    {
        splash->showPlayers(player1Type, nullptr, player2Type, nullptr);
    }
}

void FlowMenus::hideVersus()
{
    if (splash)
    {
        splash->hidePlayers();
    }
    if (leaderboards)
    {
        leaderboards->hide();
    }
}

// playerSide true stands for player 1's half, so the other side is player 2's, and the reverse for
// false.
bool FlowMenus::showsOtherSide(bool playerSide) const
{
    return splash && (playerSide ? splash->player2Shown : splash->player1Shown);
}

void FlowMenus::showVersusSide(CharacterPlayer *character, bool playerSide)
{
    // Tests the half about to be shown, the opposite choice to showsOtherSide: with playerSide
    // true, player1Shown ends the call before anything is drawn or a record is added.
    if (!splash || !character || (playerSide ? splash->player1Shown : splash->player2Shown))
    {
        return;
    }
    const char *id = CharacterPlayer::idOf(character);
    const char *type = character->type.cString();
    const char *country = leaderboards ? leaderboards->countryCodeOf(id) : nullptr;
    if (playerSide)
    {
        splash->showPlayer1(type, country, 0.5f);
    }
    else
    {
        splash->showPlayer2(type, country, 0.5f);
    }
    // The stripe is fetched after its half is shown, and its y position places the record; with no
    // stripe there is no record either.
    if (CCTile3DButton *stripe = playerSide ? splash->player1Stripe : splash->player2Stripe)
    {
        stripe->setColourAlpha(0.25f, true);
        if (leaderboards)
        {
            leaderboards->showPlayerRecord(stripe->position.y, id);
        }
    }
}

void FlowMenus::showMatchPlayers(const json_t *players)
{
    if (!json_is_array(players))
    {
        return;
    }
    CCText firstID(""), firstType(""), secondID(""), secondType("");
    for (size_t i = 0; i < json_array_size(players); ++i)
    {
        const json_t *player = json_array_get(players, i);
        if (!json_is_object(player))
        {
            continue;
        }
        // The array index decides the side, not the count of usable players: for [null, A, B], A
        // is read as the second player, the first type stays empty and the splash is left alone,
        // yet A and B both reach the directory.
        if (i < 2)
        {
            ServerJSON::keyAsText(player, "userID", i == 0 ? firstID : secondID);
            ServerJSON::keyAsText(player, "playerType", i == 0 ? firstType : secondType);
        }
        // Must come before the country lookups below, so that they can find players met for the
        // first time in this message. Board 2 is also the one findLeaderboardEntry searches.
        if (leaderboards)
        {
            leaderboards->addEntry(2, player);
        }
    }
    if (!firstType.isEmpty() && !secondType.isEmpty() && splash)
    {
        splash->hidePlayers();
        splash->showPlayers(
            firstType.cString(), leaderboards ? leaderboards->countryCodeOf(firstID.cString()) : nullptr,
            secondType.cString(), leaderboards ? leaderboards->countryCodeOf(secondID.cString()) : nullptr);
    }
}

void FlowMenus::showBoard(const json_t *update, const json_t *entries, bool resultsShown)
{
    if (!json_is_array(entries) || !leaderboards)
    {
        return;
    }
    // The entries are stored on any screen; resultsShown only decides whether the boards also come
    // up now.
    leaderboards->addEntries(SceneLeaderboards::boardIndexOf(update), entries);
    if (resultsShown)
    {
        leaderboards->show();
    }
}

void FlowMenus::requestBoard()
{
    if (leaderboards)
    {
        leaderboards->requestBoard();
    }
}

bool FlowMenus::findLeaderboardEntry(const char *userID, GameFlowInterface::PlayerEntry &entry) const
{
    const LeaderboardEntry *known = leaderboards ? leaderboards->findEntry(2, userID) : nullptr;
    if (!known)
    {
        // On a miss the caller's entry is left untouched, so its old contents must not be read
        // after false.
        return false;
    }
    entry.facebookID.set(known->facebookID.cString());
    entry.countryCode.set(known->countryCode.cString());
    entry.name.set(known->name.cString());
    return true;
}

void FlowMenus::showGuest(const char *loginID)
{
    if (!playScreen)
    {
        return;
    }
    CCText name;
    PlayerIdentity::guestName(name, loginID);
    playScreen->setProfileName(name.buffer);
    playScreen->showProfileFace(loginID);
}

void FlowMenus::resyncFeed()
{
    // Stays set until a feed with at least one usable line arrives; an empty or malformed one does
    // not use it up.
    feedResync = true;
}

void FlowMenus::addFeed(const json_t *lines)
{
    if (!json_is_array(lines) || !background)
    {
        return;
    }
    std::vector<std::pair<std::string, std::string>> received;
    for (size_t i = 0; i < json_array_size(lines); ++i)
    {
        const json_t *line = json_array_get(lines, i);
        // A line counts only as an array of exactly two strings: json_string_value gives null for
        // other types, so ["a", 5] is dropped and the rest of the feed still shows.
        const char *name = json_is_array(line) && json_array_size(line) == 2
                               ? json_string_value(json_array_get(line, 0))
                               : nullptr;
        const char *text = name ? json_string_value(json_array_get(line, 1)) : nullptr;
        if (name && text)
        {
            received.emplace_back(name, text);
        }
    }
    // After a login the server sends its recent news, oldest first, which ends with what this
    // game showed before the connection broke: skip the longest start of it that repeats the
    // end of the shown lines. Later news is new whatever it says.
    size_t repeated = 0;
    if (feedResync && !received.empty())
    {
        feedResync = false;
        // Tries the longest overlap first, capped so that neither range runs past its list. With A
        // B C shown and B C D received, 3 fails (B C D against A B C), 2 matches (B C), and only D
        // is added. Starting from the shortest would go wrong on repeated lines: A A shown and A A
        // B received would match at 1 and show an A again.
        for (size_t overlap = std::min(received.size(), shownFeed.size()); overlap > 0; --overlap)
        {
            if (std::equal(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(overlap),
                           shownFeed.end() - static_cast<std::ptrdiff_t>(overlap)))
            {
                repeated = overlap;
                break;
            }
        }
    }
    for (size_t i = repeated; i < received.size(); ++i)
    {
        background->addFeedMessage(received[i].first.c_str(), received[i].second.c_str());
        shownFeed.push_back(received[i]);
        // One line goes in and at most one comes out, so the memory never exceeds feedMemory and
        // an overlap of at most that many lines can be recognised.
        if (shownFeed.size() > static_cast<size_t>(feedMemory))
        {
            shownFeed.pop_front();
        }
    }
}
