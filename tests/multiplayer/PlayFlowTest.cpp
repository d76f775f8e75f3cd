// The game flow headless: the server's game updates (which key wins, how values of the wrong
// type read, what each does to the arena), the queues and their scripts, the load delay, the
// practice match and the theme managers.
#include "FlowTestWorld.h"

#include "engine/CCSettings.h"
#include "frontend/SceneBackground.h"
#include "frontend/SceneLeaderboards.h"
#include "frontend/ScenePlayScreen.h"
#include "game/CharacterPlayer.h"
#include "game/CharacterUpdaterAI.h"
#include "game/GameHUDInterface.h"
#include "game/PickupBase.h"
#include "game/SceneGameBattleRoyale.h"
#include "game/SceneGameDeathmatch.h"
#include "multiplayer/SceneAndroidsManager.h"
#include "multiplayer/SceneDedaduzManager.h"
#include "multiplayer/SceneTanksManager.h"
#include "multiplayer/ServerLocation.h"
#include "rendering/CCCameraAppUI.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCModelText.h"
#include "ui/CCTile3DButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// Compared letter for letter with what the flow sends. It names "tank", the character the tanks
// theme starts with, so it fits only while no other character has been chosen.
const char duelQueue[] = R"(VozedevAvirez.registerPlayer( "tank", "1vs1" );)";
const char unregister[] = "VozedevAvirez.unregisterPlayer();";

// The first and third values are scaled and the second is not: " 0.25 , 7.5 , 1" at 200 gives 50,
// 7.5 and 200. A wrong number of values turns the complete location into the origin, while one bad
// value among three becomes 0 on its own.
TEST(ServerLocationTest, ScalesXAndZAndNeverLetsNonFiniteValuesThrough)
{
    // The last row needs a check after scaling: 1e37 fits into a float, but 1e37 * 200 = 2e39 is
    // beyond its largest value of about 3.4e38.
    const struct
    {
        const char *text;
        float x, y, z;
    } cases[] = {
        {"0.5,0,-1", 100.0f, 0.0f, -200.0f},
        {" 0.25 , 7.5 , 1", 50.0f, 7.5f, 200.0f},
        {"1,2", 0.0f, 0.0f, 0.0f},
        {"1,2,3,4", 0.0f, 0.0f, 0.0f},
        {"", 0.0f, 0.0f, 0.0f},
        {"x,y,z", 0.0f, 0.0f, 0.0f},
        {"nan,1,inf", 0.0f, 1.0f, 0.0f},
        {"-inf,NaN,0.5", 0.0f, 0.0f, 100.0f},
        {"1e39,1e39,1", 0.0f, 0.0f, 200.0f}, // beyond float
        {"1e37,0,-1e37", 0.0f, 0.0f, 0.0f},  // finite, but not once scaled
    };
    for (const auto &c : cases)
    {
        const CCVector3 location = parseServerLocation(c.text, 200.0f, 200.0f);
        EXPECT_FLOAT_EQ(location.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(location.y, c.y) << c.text;
        EXPECT_FLOAT_EQ(location.z, c.z) << c.text;
    }
    // A null text is accepted and gives the origin, as the empty text does.
    const CCVector3 none = parseServerLocation(nullptr, 200.0f, 200.0f);
    EXPECT_EQ(none.x + none.y + none.z, 0.0f);
}

class PlayFlowTest : public ::testing::Test
{
protected:
    FlowTestWorld<SceneTanksManager> w;
    // A reference to the world's own pointer, so it follows when that changes. It is bound while
    // the fixture is built, which is why w has to be declared before it.
    SceneTanksManager *&flow = w.flow;

    // Null both when no arena exists and when the arena is of another mode, so a non-null check on
    // it covers the two at once.
    SceneGameDeathmatch *duel() { return dynamic_cast<SceneGameDeathmatch *>(flow->arena()); }

    // An online duel with the local player "me.1" and the opponent "op".
    void startDuel()
    {
        // The order is needed: log in, leave the idle screen, load the arena, then add players,
        // since addPlayer is dropped while no arena runs. A failed assertion here returns from
        // this helper alone, so tests that go on to use the duel check it again.
        w.logIn();
        flow->startFromIdle();
        w.loadOnline("g1");
        ASSERT_NE(duel(), nullptr);
        w.update(R"({"addPlayer":"me.1","playerType":"tank","health":100,"location":"-0.5,0,0"})");
        w.update(R"({"addPlayer":"op","playerType":"soldier","health":100,"location":"0.5,0,-1","timer":90})");
        // Reading the sent scripts also empties the list, so a test sees only what follows the
        // set-up.
        w.sent();
    }
};

TEST_F(PlayFlowTest, TheFirstKnownKeyDecidesAndWrongTypesFallBack)
{
    startDuel();
    CharacterPlayer *op = flow->arena()->findCharacter("op");
    ASSERT_NE(op, nullptr);
    // Kept to show that the later update carrying both status and setHealth leaves the health
    // alone.
    const float healthBefore = op->updater->health;

    // The rows run in order on one flow and build on each other. The message "wins" of the first
    // row is still expected by the second, and the queue position goes 4, 3, -1 and stays at -1.
    // Moving or removing a row changes what the next ones find.
    const struct
    {
        const char *update;
        std::function<void()> check;
    } cases[] = {
        {R"({"status":"first","broadcast":{"message":"wins"}})",
         [&] {
             // The status is written first in the update, yet the broadcast is applied. The rank
             // of the keys decides, not their place in the text.
             EXPECT_EQ(std::string(flow->broadcastMessage.buffer), "wins");
             EXPECT_TRUE(flow->statusMessage.isEmpty());
         }},
        {R"({"broadcast":{"queuePosition":4}})",
         [&] {
             EXPECT_EQ(std::string(flow->broadcastMessage.buffer), "wins") << "no message keeps the last one";
             // Without a message the last one stays, while the position in the same broadcast is
             // still taken over.
             EXPECT_EQ(flow->queue.position, 4);
         }},
        {R"({"broadcast":{"queuePosition":"3"}})", [&] { EXPECT_EQ(flow->queue.position, 3); }},
        {R"({"broadcast":{"queuePosition":true}})", [&] { EXPECT_EQ(flow->queue.position, -1); }},
        {R"({"broadcast":"not an object"})", [&] { EXPECT_EQ(flow->queue.position, -1); }},
        {R"({"status":12,"setHealth":"op","health":1})",
         [&] {
             // A number is accepted as status text. As the status key wins, the setHealth beside
             // it has no effect.
             EXPECT_EQ(std::string(flow->statusMessage.buffer), "12");
             EXPECT_FLOAT_EQ(op->updater->health, healthBefore);
         }},
        {R"({"setHealth":"op","health":"40.5"})", [&] { EXPECT_FLOAT_EQ(op->updater->health, 40.5f); }},
        {R"({"setHealth":"op","health":[1]})", [&] { EXPECT_FLOAT_EQ(op->updater->health, -1.0f); }},
        {R"({"setHealth":"nobody","health":5})", [&] { EXPECT_FLOAT_EQ(op->updater->health, -1.0f); }},
        {R"({"gotoLocation":"op","location":"0.5,0,0.5","setHealth":"op","health":3})",
         [&] { EXPECT_FLOAT_EQ(op->updater->health, -1.0f) << "gotoLocation comes before setHealth"; }},
        {R"({"nothing":"known"})", [&] { EXPECT_EQ(flow->state(), FlowState::Match); }},
        {R"([1,2])", [&] { EXPECT_EQ(flow->state(), FlowState::Match); }},
    };
    // The checks capture local variables of this test by reference and run straight after their
    // update, before the next row changes the state.
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.update);
        w.update(c.update);
        c.check();
    }
}

// The opponent was placed at "0.5,0,-1". With the factor 200 of this arena that is x = 100 and z =
// -200.
TEST_F(PlayFlowTest, AddPlayerPlacesByTheArenaSizeAndStartsTheDuel)
{
    startDuel();
    SceneGameDeathmatch *arena = duel();
    CharacterPlayer *me = arena->findCharacter("me.1");
    CharacterPlayer *op = arena->findCharacter("op");
    ASSERT_NE(me, nullptr);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(arena->localPlayer, me);
    EXPECT_TRUE(arena->enemies.contains(op));
    EXPECT_FLOAT_EQ(op->position.x, 100.0f);
    EXPECT_FLOAT_EQ(op->position.z, -200.0f);
    // The duel begins its introduction once both fighters are in. The timer of 90 came with the
    // second addPlayer, and the tolerance of 1 s allows for frames already run.
    EXPECT_EQ(arena->phase, SceneGameDeathmatch::PhaseIntroduction);
    EXPECT_NEAR(arena->matchTimer, 90.0f, 1.0f);
    EXPECT_EQ(w.status(), "");

    // A known id is updated, not added again.
    w.update(R"({"addPlayer":"op","playerType":"tank","health":"70","location":"0,0,0.25",)"
             R"("fireChargeRate":2,"bulletTax":0.5})");
    // The same object takes the new values, so the count stays at 2 and op remains valid. The
    // health arrives as the text "70" and becomes the maximum, and 0.25 * 200 puts z at 50.
    EXPECT_EQ(arena->characters.count(), 2);
    EXPECT_EQ(op, arena->findCharacter("op"));
    EXPECT_FLOAT_EQ(op->updater->maxHealth, 70.0f);
    EXPECT_FLOAT_EQ(op->position.z, 50.0f);

    // Updates that need an arena are dropped while none runs.
    flow->handleBackButton();
    // Back only files a request that a following frame carries out, so the arena is gone after
    // stepping and not at once.
    w.world.step(2);
    ASSERT_EQ(flow->arena(), nullptr);
    // None of these may create an arena or move the flow away from the menu.
    for (const char *update : {R"({"addPlayer":"x","location":"1,1,1"})", R"({"removePlayer":"op"})",
                               R"({"spawnPickup":"p","location":"0,0,0"})", R"({"shootAt":"op","target":"me.1"})"})
    {
        w.update(update);
    }
    EXPECT_EQ(flow->state(), FlowState::Menu);
}

// In a duel the leaver's character is not deleted. It is renamed from "op" to "ai" and given
// another updater, so the pointer op stays valid and the number of fighters stays at 2.
TEST_F(PlayFlowTest, AnOpponentWhoLeavesADuelIsTakenOverByTheComputer)
{
    startDuel();
    CharacterPlayer *op = flow->arena()->findCharacter("op");
    w.update(R"({"removePlayer":"op"})");
    ASSERT_EQ(flow->arena()->findCharacter("op"), nullptr);
    ASSERT_EQ(flow->arena()->findCharacter("ai"), op);
    EXPECT_EQ(flow->arena()->characters.count(), 2);
    // The updater is read from the character after the removal, because the one it had as a remote
    // player has been replaced by then.
    auto *ai = dynamic_cast<CharacterUpdaterAI *>(op->updater);
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->enemy, flow->arena()->localPlayer);
    EXPECT_FLOAT_EQ(ai->speedFactor, 0.75f);
    // The arena itself must go on, as the match continues against the computer.
    EXPECT_FALSE(flow->arena()->deleteMe);
}

// The counterpart to the duel: here a removed player is gone and nobody takes over. The status
// line counts the living including the local player, so three added players read "- 3 -" and one
// removal makes it "- 2 -".
TEST_F(PlayFlowTest, BattleRoyaleRemovesPlayersAndCountsTheLiving)
{
    w.logIn();
    flow->startFromIdle();
    w.loadOnline("br", "BattleRoyale");
    ASSERT_NE(dynamic_cast<SceneGameBattleRoyale *>(flow->arena()), nullptr);
    for (const char *id : {"me.1", "a", "b"})
    {
        w.update(std::string(R"({"addPlayer":")") + id + R"(","playerType":"tank","health":50,"location":"0,0,0"})");
    }
    EXPECT_EQ(w.status(), "- 3 -");
    w.update(R"({"removePlayer":"a"})");
    EXPECT_EQ(flow->arena()->findCharacter("a"), nullptr);
    EXPECT_EQ(w.status(), "- 2 -");
}

// Follows one flow through three endings: an opponent who disconnects, a new match that replaces
// the offline one, and a plain win that runs through the duel's ending to the results.
TEST_F(PlayFlowTest, GameWonEndings)
{
    startDuel();
    CharacterPlayer *op = flow->arena()->findCharacter("op");

    // The opponent disconnected: the match goes on offline against the computer, requeued.
    w.update(R"({"GameWon":"true","disconnected":"op"})");
    ASSERT_NE(duel(), nullptr);
    // An empty game id is what marks the arena as offline from here on, although the same arena
    // and fighters stay.
    EXPECT_TRUE(flow->arena()->gameID.isEmpty());
    EXPECT_FALSE(flow->isOnlineMatch());
    EXPECT_EQ(flow->arena()->findCharacter("ai"), op);
    auto *ai = dynamic_cast<CharacterUpdaterAI *>(op->updater);
    ASSERT_NE(ai, nullptr);
    // Compared with the duel instead of a fixed value: the computer may act only while the fight
    // is on, and the opponent can leave during the introduction.
    EXPECT_EQ(ai->active, duel()->isFighting());
    EXPECT_TRUE(flow->queue.queued);
    // Exactly one script goes out: the player is registered for the next duel while still playing
    // against the computer.
    EXPECT_EQ(w.sent(), Strings{duelQueue});
    // The fight looks the same as before, so the player is told what happened and who is left.
    ASSERT_NE(flow->arena()->hud, nullptr);
    EXPECT_EQ(std::string(flow->arena()->hud->notice.buffer), "opponent left: you won, the computer plays on");

    // A new match replaces it: through the results straight back, and on to the new one.
    SceneGameDirevezod *old = flow->arena();
    // The players in this message are more than a list of fighters: the country code of "x" has to
    // reach the leaderboards.
    w.update(R"({"loadGame":"g2","type":"1vs1","size":500,"players":[{"userID":"me.1","playerType":"tank"},)"
             R"({"userID":"x","playerType":"soldier","wins":3,"losses":1,"countryCode":"se"}]})");
    // The flow forgets the old arena at once, while the object itself is merely marked for
    // deletion. That is why old is read here, before more time is stepped.
    EXPECT_EQ(flow->arena(), nullptr);
    EXPECT_TRUE(old->deleteMe);
    EXPECT_EQ(w.status(), "here comes a new challenger");
    // The state is already Match although no arena exists yet; the load delay lies in between.
    EXPECT_EQ(flow->state(), FlowState::Match);
    EXPECT_FALSE(flow->queue.queued);
    EXPECT_EQ(std::string(flow->menus.leaderboards->countryCodeOf("x")), "se");
    // The extra 0.2 s carries the clock safely past the delay, so the arena has been built in one
    // of the frames run.
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    EXPECT_EQ(std::string(flow->arena()->gameID.buffer), "g2");
    const Strings sent = w.sent();
    // Guards the iterator arithmetic below, which would step in front of the first script if fewer
    // than two had been sent.
    ASSERT_GE(sent.size(), 2u);
    // Only the last two scripts are compared, as others may come before them. The player leaves
    // the queue first and then enters the game.
    EXPECT_EQ(Strings(sent.end() - 2, sent.end()), (Strings{unregister, R"(VozedevAvirez.enteredGame( "g2" );)"}));

    // Plain results reach the duel's ending.
    w.update(R"({"addPlayer":"me.1","playerType":"tank","health":100,"location":"0,0,0"})");
    // The new arena starts without fighters, so both are added before the result arrives.
    w.update(R"({"addPlayer":"x","playerType":"soldier","health":100,"location":"0.5,0,0"})");
    w.update(R"({"GameWon":"true"})");
    EXPECT_EQ(duel()->phase, SceneGameDeathmatch::PhaseWon);
    // The result does not close the arena at once. The won phase lasts endingSeconds, and only
    // then do the results open.
    w.world.stepSeconds(SceneGameDeathmatch::endingSeconds + 0.5f);
    EXPECT_EQ(flow->arena(), nullptr);
    EXPECT_EQ(flow->state(), FlowState::Results);
}

// An abandoned match has no winner. The online arena closes without a practice taking its place,
// and the player is lined up again for the mode that was being played.
TEST_F(PlayFlowTest, AnAbandonedMatchEndsAndQueuesForItsModeAgain)
{
    const struct
    {
        const char *type;
        const char *queueScript;
        FlowState state;
    } modes[] = {
        {"1vs1", duelQueue, FlowState::QueuedDuel},
        {"BattleRoyale", R"(VozedevAvirez.registerPlayer( "tank", "BattleRoyale" );)", FlowState::QueuedBattleRoyale},
    };
    w.logIn();
    for (const auto &mode : modes)
    {
        SCOPED_TRACE(mode.type);
        flow->startFromIdle();
        w.loadOnline("g1", mode.type);
        ASSERT_NE(flow->arena(), nullptr);
        SceneGameDirevezod *abandoned = flow->arena();
        // Both modes get the same two fighters, so the rounds differ in nothing but the type of
        // the match.
        w.update(R"({"addPlayer":"me.1","playerType":"tank","health":100,"location":"-0.5,0,0"})");
        w.update(R"({"addPlayer":"op","playerType":"soldier","health":100,"location":"0.5,0,0"})");
        w.sent();

        w.update(R"({"GameWon":"abandoned"})");
        EXPECT_EQ(flow->arena(), nullptr) << "no practice is built into the online arena";
        EXPECT_TRUE(abandoned->deleteMe);
        // The flow no longer holds this arena, but the object is still there to be read. Its
        // static objects are already cleared out by then.
        EXPECT_EQ(abandoned->staticObjects.count(), 0);
        EXPECT_EQ(flow->state(), mode.state);
        // One script is expected for either mode: the new registration, with no unregister or
        // exitedGame beside it.
        EXPECT_EQ(w.sent(), Strings{mode.queueScript});
        EXPECT_STREQ(flow->shownStatus(), "the match was abandoned");
        w.world.stepSeconds(ScenePlayManager::noticeSeconds + 0.5f);
        // Only the end of the notice is checked, because the text that shows afterwards depends on
        // the queue the mode leads to.
        EXPECT_NE(std::string(flow->shownStatus()), "the match was abandoned") << "the notice ends";
        // Takes the player out of the line again, so the next mode starts without a queue left
        // over from this one.
        flow->leaveQueue(); // out of the line again
        w.sent();
    }

    // A practice match while queued goes on, queued again; without an arena the menu opens.
    flow->startPractice();
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    // Taken before the message, to show that the practice keeps its fighters when an abandoned
    // match is reported.
    const int fighters = flow->arena()->characters.count();
    w.update(R"({"GameWon":"abandoned"})");
    EXPECT_EQ(flow->arena()->characters.count(), fighters);
    EXPECT_TRUE(flow->queue.queued);
    flow->handleBackButton();
    w.world.step(2);
    w.sent();
    // This time no arena is running, so the message puts the player straight into the duel queue.
    w.update(R"({"GameWon":"abandoned"})");
    EXPECT_EQ(flow->state(), FlowState::QueuedDuel);
    EXPECT_EQ(w.sent(), Strings{duelQueue});
    EXPECT_EQ(w.status(), "waiting for opponent");
}

// A server may send addPlayer again for a known player at a later moment of the duel. It must
// update that player and leave the running phase alone, above all a result already reached.
TEST_F(PlayFlowTest, ALaterAddPlayerNeitherRestagesTheDuelNorUndoesItsResult)
{
    // Each row names a moment, how to get there from a fresh duel, and the phase expected before
    // and after the repeated addPlayer. The introduction needs no action because a new duel starts
    // in it.
    const struct
    {
        const char *moment;
        std::function<void()> reach;
        int phase;
    } moments[] = {
        {"introduction", [] {}, SceneGameDeathmatch::PhaseIntroduction},
        {"fight", [&] { w.world.stepSeconds(SceneGameDeathmatch::introSeconds + 0.5f); },
         SceneGameDeathmatch::PhaseFight},
        {"won", [&] { w.update(R"({"GameWon":"true"})"); }, SceneGameDeathmatch::PhaseWon},
        {"lost", [&] { w.update(R"({"GameWon":"false"})"); }, SceneGameDeathmatch::PhaseLost},
    };
    for (const auto &moment : moments)
    {
        SCOPED_TRACE(moment.moment);
        startDuel();
        ASSERT_NE(duel(), nullptr);
        // Lets some time pass in the phase, so that a restart would show as a drop of phaseTime.
        w.world.step(10);
        moment.reach();
        ASSERT_EQ(duel()->phase, moment.phase);
        const float phaseTime = duel()->phaseTime;
        // The health differs from the 100 given by startDuel, so a maximum of 80 proves that the
        // update was applied and not just ignored.
        w.update(R"({"addPlayer":"op","playerType":"soldier","health":80,"location":"0.2,0,0","timer":90})");
        EXPECT_EQ(duel()->phase, moment.phase);
        EXPECT_GT(duel()->phaseTime, phaseTime) << "the phase was not started again";
        EXPECT_FLOAT_EQ(flow->arena()->findCharacter("op")->updater->maxHealth, 80.0f) << "the player is updated";
        // Leaves the arena, so that the next round's startDuel loads a new one.
        flow->handleBackButton();
        w.world.step(2);
    }
}

// A match is refused for an unknown or missing type, and for a size that is missing, negative, far
// too large or not a number. The text "-5" is judged by its value, the array [500] by its type.
TEST_F(PlayFlowTest, AMatchThisGameCannotPlayIsRefused)
{
    const struct
    {
        const char *loadGame;
        const char *status;
    } refused[] = {
        {R"({"loadGame":"g","type":"2vs2","size":500})", "match refused: unknown game type"},
        {R"({"loadGame":"g","size":500})", "match refused: unknown game type"},
        {R"({"loadGame":"g","type":"1vs1"})", "match refused: no usable arena size"},
        {R"({"loadGame":"g","type":"BattleRoyale","size":"-5"})", "match refused: no usable arena size"},
        {R"({"loadGame":"g","type":"1vs1","size":1e9})", "match refused: no usable arena size"},
        {R"({"loadGame":"g","type":"1vs1","size":[500]})", "match refused: no usable arena size"},
    };
    w.logIn();
    for (const auto &c : refused)
    {
        SCOPED_TRACE(c.loadGame);
        flow->startFromIdle();
        // The player is queued first, so that the refusal has a queue to clear as well.
        flow->queueDuel();
        w.sent();
        w.update(c.loadGame);
        // Waits past the load delay, so an arena that was merely built late would be noticed.
        w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
        EXPECT_EQ(flow->arena(), nullptr);
        EXPECT_EQ(flow->state(), FlowState::Menu);
        EXPECT_FALSE(flow->queue.queued);
        EXPECT_STREQ(flow->shownStatus(), c.status);
        // The server hears both that the player is out of the queue and that the game was left,
        // although no arena was ever entered on this side.
        EXPECT_EQ(w.sent(), (Strings{unregister, "VozedevAvirez.exitedGame();"}));
    }
}

TEST_F(PlayFlowTest, ABackRequestIsDroppedWhenAMatchLoadsBeforeItRuns)
{
    // The press and the server's match in one frame: the press is handled in the touch step,
    // the update in the same frame's poll, the back request at the start of the next frame.
    w.logIn();
    flow->startFromIdle();
    // Queued like a player who waits for a duel, so Back has a waiting screen to leave.
    flow->queueDuel();
    EXPECT_TRUE(flow->handleBackButton());
    // Handed straight to the manager, so no frame is stepped between the press and the match. The
    // pending back request then meets a state it was not meant for.
    w.manager->handleResult(R"([{"id":"BSGameUpdate","data":{"loadGame":"g1","type":"1vs1","size":500}}])");
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    EXPECT_EQ(flow->state(), FlowState::Match);
    ASSERT_NE(duel(), nullptr);

    // Practice replaced by a match in between: the new match stays too.
    flow->handleBackButton();
    // Leaves the first duel properly, with frames for the request to run, before the practice is
    // started.
    w.world.step(2);
    flow->startPractice();
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    // The press was meant for the practice. Carried out after "g2" has arrived, it would throw the
    // player out of a match never seen.
    EXPECT_TRUE(flow->handleBackButton());
    w.manager->handleResult(R"([{"id":"BSGameUpdate","data":{"loadGame":"g2","type":"1vs1","size":500}}])");
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    EXPECT_EQ(std::string(flow->arena()->gameID.buffer), "g2");
}

// Losing the connection ends an online match, clears what only the server could know and opens the
// menu. A practice match is left running, since it does not depend on the server.
TEST_F(PlayFlowTest, LosingTheServicesMidMatchAbandonsItAndAReconnectShowsTheMenu)
{
    startDuel();
    w.update(R"({"feed":[["ann","won a duel"],["bob","won a duel against ann"]]})");
    ASSERT_EQ(flow->menus.background->feedLines.count(), 2);
    w.update(R"({"broadcast":{"message":"3 online, 2 playing, 0 waiting"}})");
    ASSERT_EQ(std::string(flow->lines.messageLine->textModel->getText()), "3 online, 2 playing, 0 waiting");

    w.manager->handleResult(R"([{"id":"disconnected"}])");
    // The arena is taken down over the following frames, so they are stepped before looking.
    w.world.step(2);
    EXPECT_EQ(flow->arena(), nullptr);
    EXPECT_EQ(flow->state(), FlowState::Menu);
    EXPECT_STREQ(flow->shownStatus(), "connection lost: the match was abandoned");
    // Who is online was the server's word: with it gone the counts are unknown, not still true.
    EXPECT_EQ(std::string(flow->lines.messageLine->textModel->getText()).find("online"), std::string::npos);

    // Back: the menu again, and the server's recent news is not shown twice; later news is.
    w.logIn();
    EXPECT_EQ(flow->state(), FlowState::Menu);
    // The first two entries were shown before the connection was lost, so only the third is new
    // and the count goes from 2 to 3.
    w.update(R"({"feed":[["ann","won a duel"],["bob","won a duel against ann"],["cy","won a duel"]]})");
    EXPECT_EQ(flow->menus.background->feedLines.count(), 3);
    // The same words as an entry already shown still count as news now, which brings the count to
    // 4. Repeats are dropped from the first feed after the login, not from later ones.
    w.update(R"({"feed":[["cy","won a duel"]]})");
    EXPECT_EQ(flow->menus.background->feedLines.count(), 4);
    // The notice about the lost connection has run out by then, and the ordinary text of the menu
    // shows again.
    w.world.stepSeconds(ScenePlayManager::noticeSeconds);
    EXPECT_STREQ(flow->shownStatus(), "select game mode");

    // Practice needs no server: it goes on.
    flow->startPractice();
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    // The same event as above, but the arena now has no server game behind it, so nothing is taken
    // down.
    w.manager->handleResult(R"([{"id":"disconnected"}])");
    EXPECT_NE(duel(), nullptr);
    EXPECT_EQ(flow->state(), FlowState::Match);
}

// Checks that pickups and static objects named by the server appear in the arena under their ids
// and go away by them.
TEST_F(PlayFlowTest, ArenaMessagesReachTheArena)
{
    startDuel();
    SceneGameDirevezod *arena = flow->arena();
    w.update(R"({"spawnPickup":"p1","type":"ammo","location":"0.25,9,0.5"})");
    ASSERT_EQ(arena->pickups.count(), 1);
    PickupBase *pickup = arena->pickups.get(0);
    // The model and the type are separate: an "ammo" pickup is drawn with the "healthpack" model
    // but keeps its own type.
    EXPECT_EQ(std::string(pickup->modelName.buffer), "healthpack");
    EXPECT_EQ(std::string(pickup->pickupType.buffer), "ammo");
    // The usual scaling by 200 applies: 0.25 becomes x = 50 and 0.5 becomes z = 100.
    EXPECT_FLOAT_EQ(pickup->position.x, 50.0f);
    EXPECT_FLOAT_EQ(pickup->position.z, 100.0f);
    w.update(R"({"removePickup":"p1"})");
    // The pickup leaves the list over the next frames and not within the update, so a few are
    // stepped first.
    w.world.step(3);
    EXPECT_EQ(arena->pickups.count(), 0);

    // The width comes as the text "30" here and as a number further down; both forms must give an
    // object.
    w.update(R"({"spawnStaticObject":"s1","obj":"barbedwire.obj","tex":"barbedwire_diffuse.png","width":"30",)"
             R"("location":"-0.5,0,0.5"})");
    ASSERT_EQ(arena->staticObjects.count(), 1);
    w.update(R"({"removeStaticObject":"s1"})");
    w.world.step(3);
    EXPECT_EQ(arena->staticObjects.count(), 0);
    // A width far beyond the arena is cut to the arena's size.
    w.update(R"({"spawnStaticObject":"s2","obj":"barbedwire.obj","tex":"barbedwire_diffuse.png","width":1e30,)"
             R"("location":"0,0,0"})");
    EXPECT_EQ(arena->staticObjects.count(), 1);
}

TEST_F(PlayFlowTest, LoginRegistersTheDeviceAndTheMenuOffersTheModes)
{
    // The menu can be opened before the login. It then says "connecting", and the login changes
    // that text without leaving the menu.
    flow->startFromIdle();
    EXPECT_EQ(flow->state(), FlowState::Menu);
    EXPECT_EQ(w.status(), "connecting");
    w.logIn("4.7.11");
    EXPECT_EQ(w.status(), "select game mode");
    // The login sends two scripts in this order: the device registration, then the request for the
    // daily leaderboards. The platform name is taken from the code under test, and the line after
    // pins it to "Linux".
    EXPECT_EQ(w.sent(), (Strings{std::string("VozedevAvirez.registerDevice( \"") +
                                     ServerRegistration::devicePlatform() + "\", \"" KORVELIN_CLIENT_ID "\", 7 );",
                                 R"(VozedevAvirez.getLeaderboards( "daily" );)"}));
    EXPECT_EQ(std::string(ServerRegistration::devicePlatform()), "Linux");

    // A disconnect asks for a new registration at the next login.
    w.manager->handleResult(R"([{"id":"disconnected"}])");
    EXPECT_EQ(w.status(), "connecting");
    w.logIn("4.7.11");
    // Two scripts again: the device is registered anew after a disconnect, as the first
    // registration does not carry over.
    EXPECT_EQ(w.sent().size(), 2u);
}

TEST_F(PlayFlowTest, ConnectingSaysSoWhileNoGameServerAnswers)
{
    flow->startFromIdle();
    // Set directly instead of through a real refused request, since no network is involved here.
    w.manager->lobbyFailures = 1; // as after a refused lobby request
    w.world.step();
    // The shown text and the flow's own status are two things. The hint about the missing server
    // lies over the status, so the status needs no restoring when the hint goes.
    EXPECT_STREQ(flow->shownStatus(), "no game server answers, retrying");
    EXPECT_EQ(w.status(), "connecting") << "the flow's own status stays";

    // A server's page loads: back to plain connecting, then the login.
    w.manager->pageLoaded();
    w.world.step();
    EXPECT_STREQ(flow->shownStatus(), "connecting");
    w.logIn();
    EXPECT_STREQ(flow->shownStatus(), "select game mode");
}

// The mode buttons work as switches: a press while queued leaves the queue instead of registering
// a second time, and the server is told by a single script.
TEST_F(PlayFlowTest, PressingAModeAgainLeavesItsQueue)
{
    w.logIn();
    flow->startFromIdle();
    w.sent();

    flow->queueDuel();
    EXPECT_EQ(flow->state(), FlowState::QueuedDuel);
    EXPECT_EQ(w.status(), "waiting for opponent");
    EXPECT_EQ(w.sent(), Strings{duelQueue});
    // The position comes as text and is shown in place of the waiting message once it is known.
    w.update(R"({"broadcast":{"queuePosition":"3"}})");
    EXPECT_EQ(w.status(), "queueing to play 3");
    flow->queueDuel();
    EXPECT_EQ(flow->state(), FlowState::Menu);
    EXPECT_EQ(w.status(), "select game mode");
    EXPECT_EQ(w.sent(), Strings{unregister});

    // The battle royale line is left on the server as well.
    flow->queueBattleRoyale();
    EXPECT_EQ(flow->state(), FlowState::QueuedBattleRoyale);
    EXPECT_EQ(w.sent(), Strings{R"(VozedevAvirez.registerPlayer( "tank", "BattleRoyale" );)"});
    flow->queueBattleRoyale();
    EXPECT_EQ(flow->state(), FlowState::Menu);
    EXPECT_EQ(w.sent(), Strings{unregister});

    // So is it when the other mode's button cancels it.
    flow->queueBattleRoyale();
    w.sent();
    // The duel button pressed while in the battle royale line only cancels. The lone unregister
    // shows that the player is not moved over to the duel queue by the same press.
    flow->queueDuel();
    EXPECT_EQ(flow->state(), FlowState::Menu);
    EXPECT_EQ(w.sent(), Strings{unregister});
}

TEST_F(PlayFlowTest, AQueueThatWaitsHalfAMinutePractisesMeanwhile)
{
    w.logIn();
    flow->startFromIdle();
    flow->queueDuel();
    // Stops one second short of the limit; the next two seconds cross it. The pair of checks fixes
    // the moment from both sides.
    w.world.stepSeconds(QueueClient::patience - 1.0f);
    EXPECT_EQ(flow->state(), FlowState::QueuedDuel);
    w.world.stepSeconds(2.0f);
    EXPECT_EQ(flow->state(), FlowState::Match);
    // The practice does not give up the place in the queue, which is why the status keeps the
    // queue's text during the match.
    EXPECT_TRUE(flow->queue.queued);
    EXPECT_EQ(w.status(), "waiting for opponent") << "the queue line stays";
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    // An arena with an empty game id and two fighters is the practice against the computer.
    EXPECT_TRUE(flow->arena()->gameID.isEmpty());
    EXPECT_EQ(flow->arena()->characters.count(), 2);
    EXPECT_FALSE(flow->isOnlineMatch());

    // The server's match replaces the practice.
    w.sent();
    w.update(R"({"loadGame":"g9","type":"1vs1","size":400})");
    EXPECT_EQ(w.status(), "here comes a new challenger");
    // Only the last script is looked at, so others may have been sent before it.
    EXPECT_EQ(w.sent().back(), unregister) << "the match takes the player out of the queue";
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    EXPECT_EQ(std::string(flow->arena()->gameID.buffer), "g9");
    EXPECT_TRUE(flow->isOnlineMatch());
}

TEST_F(PlayFlowTest, PracticeAndTheWayBack)
{
    // No login takes place in this test: practice, results and the way back must work without a
    // server.
    flow->startFromIdle();
    flow->startPractice();
    EXPECT_EQ(w.status(), "loading");
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(duel(), nullptr);
    EXPECT_EQ(w.status(), "");
    // A second start while a practice is running has no effect and leaves the flow in the match.
    flow->startPractice();
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    EXPECT_EQ(flow->state(), FlowState::Match) << "one practice at a time";

    // Leaving a match always tells the server, practice included.
    ASSERT_NE(flow->arena(), nullptr);
    // True means the flow has used the key. The change of screen follows with the next frame.
    EXPECT_TRUE(flow->handleBackButton());
    w.world.step();
    // The arena is gone (deleted by the engine) and forgotten.
    EXPECT_EQ(flow->arena(), nullptr);
    EXPECT_EQ(flow->state(), FlowState::Menu);
    EXPECT_EQ(w.sent(), Strings{"VozedevAvirez.exitedGame();"});

    // Results lead back to the menu; the menu back to the idle screen; idle keeps the key.
    flow->openResults();
    EXPECT_EQ(flow->state(), FlowState::Results);
    flow->handleBackButton();
    w.world.step();
    EXPECT_EQ(flow->state(), FlowState::Menu);
    flow->handleBackButton();
    w.world.step();
    EXPECT_EQ(flow->state(), FlowState::Idle);
    EXPECT_EQ(w.status(), "tap to start");
    // On the idle screen there is nothing left to go back to, so false hands the key back to the
    // caller.
    EXPECT_FALSE(flow->handleBackButton());
}

// Every screen the flow enters places its own tiles, however it got there: the status line
// makes room for the menu on the right, the back button belongs to the results.
TEST_F(PlayFlowTest, EachScreenPlacesTheStatusLineAndTheBackButton)
{
    w.logIn();
    // Positions are given as shares of the camera's width, so the checks hold for any window size.
    // The share -0.1 moves the line left of the centre, away from the menu.
    const float width = flow->camera->cameraWidth;
    auto expectScreen = [&](const char *screen, FlowState state, float x, bool back) {
        EXPECT_EQ(flow->state(), state) << screen;
        EXPECT_NEAR(flow->lines.statusLine->position.x, x * width, 1e-3f * width) << screen;
        EXPECT_EQ(flow->lines.backButton->enabled, back) << screen;
    };
    // The back request runs in the next frame, so each use steps once before the screen is
    // checked.
    auto back = [&] {
        flow->handleBackButton();
        w.world.step();
    };
    expectScreen("idle", FlowState::Idle, 0.0f, false);
    flow->startFromIdle();
    expectScreen("menu", FlowState::Menu, -0.1f, false);
    flow->queueDuel();
    expectScreen("duel queue", FlowState::QueuedDuel, -0.1f, false);
    back(); // still queued: the idle screen keeps "waiting for opponent", centred
    expectScreen("idle while queued", FlowState::Idle, 0.0f, false);
    flow->startFromIdle();
    flow->openResults();
    expectScreen("results", FlowState::Results, 0.0f, true);
    back();
    // The results were opened without leaving the duel queue, so Back returns to the queue screen
    // and not to the plain menu.
    expectScreen("back from the results, queued again", FlowState::QueuedDuel, -0.1f, false);
}

TEST_F(PlayFlowTest, TheInfoButtonOpensTheProjectPageOnTheBackendHost)
{
    // Built from the settings in use, so the expectation follows whichever backend host is
    // configured.
    const std::string page = std::string(CCSettings::current().backendHost.buffer) + "/projects/" KORVELIN_CLIENT_ID;
    flow->lines.infoButton->fireReleasedCallbacks();
    // The tap leaves a native job behind. Without running it, nothing would have been passed on to
    // the platform side.
    w.world.engine->runNativeJobs();
    EXPECT_EQ(w.bridge->browsed, Strings{page});
    // Without a browser the tap still shows something: the address, on screen.
    EXPECT_EQ(std::string(flow->lines.statusMessageLine->textModel->getText()), "project page: " + page);

    // Hidden on the menu, offered again on every later idle screen.
    flow->startFromIdle();
    // Gives the fade time to finish, as the alpha checked at the end is reached gradually.
    w.world.stepSeconds(1.0f);
    EXPECT_FALSE(flow->lines.infoButton->enabled);
    flow->handleBackButton();
    w.world.stepSeconds(1.0f);
    ASSERT_EQ(flow->state(), FlowState::Idle);
    EXPECT_TRUE(flow->lines.infoButton->enabled);
    EXPECT_NEAR(flow->lines.infoButton->tileModel->colour->alpha, 1.0f, 1e-3f);
}

// The info button belongs to the idle screen and the flag to the idle screen and the menus,
// however a screen is reached: a duel found while waiting on the idle screen goes straight to
// the arena, and a flag named while the results show waits for the menu.
TEST_F(PlayFlowTest, TheInfoButtonAndTheFlagFollowTheScreen)
{
    w.logIn();
    flow->showFlag("Resources/common/flags/flag_de.png");
    ASSERT_NE(flow->lines.flagTile, nullptr);
    // Waits out the slides and fades, then checks the state, the info button, the flag's scale and
    // the flag's place. Hidden is expressed differently for the two: the button by alpha 0, the
    // flag by scale 0.
    auto expectScreen = [&](const char *screen, FlowState state, bool info, bool flag) {
        w.world.stepSeconds(1.0f);
        EXPECT_EQ(flow->state(), state) << screen;
        const CCTile3DButton *button = flow->lines.infoButton;
        EXPECT_EQ(button->enabled, info) << screen;
        EXPECT_NEAR(button->tileModel->colour->alpha, info ? 1.0f : 0.0f, 1e-3f) << screen;
        // A null scale means the tile is drawn at its own size, so it counts as 1.
        const CCVector3 *scale = flow->lines.flagTile->scale;
        EXPECT_NEAR(scale ? scale->x : 1.0f, flag ? 1.0f : 0.0f, 1e-3f) << screen;
        // Top right, but never over the menu's side panel (its profile picture reaches the top
        // in a wide window).
        const CCTile3DButton *flagTile = flow->lines.flagTile;
        // The position is the tile's centre and the bounds are half sizes, so the sum is its right
        // edge. With x = 0 in the middle of the view, a panel taking 0.3 of the width, for
        // instance, would begin at 0.2 of the width.
        const float flagRight = flagTile->position.x + flagTile->collisionBounds.x;
        const float panelLeft = flow->camera->cameraWidth * (0.5f - ScenePlayScreen::PanelShare);
        if (isMenuState(state))
        {
            EXPECT_LE(flagRight, panelLeft + 1e-3f) << screen;
        }
        else
        {
            // Away from the menus the flag keeps to the window's right edge, even on the screens
            // where it is scaled to nothing.
            EXPECT_NEAR(flagRight, 0.5f * flow->camera->cameraWidth, 1e-3f) << screen;
        }
    };
    // No step is needed here, because expectScreen runs a full second of frames before it looks.
    auto back = [&] { flow->handleBackButton(); };
    expectScreen("idle", FlowState::Idle, true, true);
    flow->startFromIdle();
    flow->queueDuel();
    expectScreen("duel queue", FlowState::QueuedDuel, false, true);
    back();
    expectScreen("idle while queued", FlowState::Idle, true, true);
    w.loadOnline("g1");
    expectScreen("duel loaded from the idle screen", FlowState::Match, false, false);
    flow->openResults();
    // Naming the flag must not make it appear over the results. The next check expects it hidden,
    // and the one after expects it on the menu.
    flow->showFlag("Resources/common/flags/flag_de.png");
    expectScreen("results, flag named late", FlowState::Results, false, false);
    back();
    expectScreen("menu after the results", FlowState::Menu, false, true);
    back();
    expectScreen("idle again", FlowState::Idle, true, true);
}

// The flag goes with the side panel: it slides to the panel's edge as the panel slides in, and
// back to the corner as it leaves.
TEST_F(PlayFlowTest, TheFlagSlidesWithThePanel)
{
    w.logIn();
    flow->showFlag("Resources/common/flags/flag_de.png");
    w.world.stepSeconds(1.0f);
    const CCTile3DButton *flag = flow->lines.flagTile;
    const float Wc = flow->camera->cameraWidth;
    // Both targets are for the tile's centre, hence the half width taken off: one from the
    // window's edge, the other from the panel's edge.
    const float corner = 0.5f * Wc - flag->collisionBounds.x;
    const float beside = Wc * (0.5f - ScenePlayScreen::PanelShare) - flag->collisionBounds.x;
    ASSERT_NEAR(flag->position.x, corner, 1e-3f);
    // The second round starts where the first one ended, so the order of the two directions
    // matters.
    for (const bool opening : {true, false})
    {
        SCOPED_TRACE(opening ? "the menu opens" : "back to the idle screen");
        if (opening)
        {
            flow->startFromIdle();
        }
        else
        {
            flow->handleBackButton();
        }
        // Short enough to catch the flag in the middle of its slide. It must then be at least one
        // unit away from both ends, whichever way it is going.
        w.world.stepSeconds(0.05f);
        EXPECT_GT(flag->position.x, beside + 1.0f) << "on its way, not there at once";
        EXPECT_LT(flag->position.x, corner - 1.0f) << "on its way";
        w.world.stepSeconds(1.0f);
        EXPECT_NEAR(flag->position.x, opening ? beside : corner, 1e-3f);
    }
}

// The help is a switch: the second call takes the overlay away and clears the pointer at once.
TEST_F(PlayFlowTest, HelpAndFeed)
{
    flow->showHelp();
    ASSERT_NE(flow->lines.helpOverlay, nullptr);
    flow->showHelp();
    EXPECT_EQ(flow->lines.helpOverlay, nullptr);

    // An entry counts only if it is a pair of texts. Of the five, the list of three, the plain
    // text and the pair starting with a number are skipped, which leaves "ann" and "bob".
    w.update(R"({"feed":[["ann","hello"],["too","many","items"],"plain",["bob","hi"],[1,"x"]]})");
    EXPECT_EQ(flow->menus.background->feedLines.count(), 2);
}

TEST(ThemeManagerTest, ArrowsCycleThroughEachThemesCharacters)
{
    {
        FlowTestWorld<SceneTanksManager> w;
        // The tanks theme starts with "tank", so three steps to the left go through the other two
        // and wrap round to it.
        const Strings left = {"soldier", "miniche", "tank"};
        for (const std::string &expected : left)
        {
            w.flow->switchCharacter(-1);
            EXPECT_EQ(std::string(w.flow->characterType.buffer), expected);
        }
        w.flow->switchCharacter(1);
        EXPECT_EQ(std::string(w.flow->characterType.buffer), "miniche");
    }
    {
        FlowTestWorld<SceneDedaduzManager> w;
        EXPECT_EQ(std::string(w.flow->characterType.buffer), "burger");
        for (const char *expected : {"doublefries", "doubleburger", "fries", "burger"})
        {
            // The argument 0 still moves on by one character, so it gives a direction and not a
            // number of steps. Four calls go round the four characters.
            w.flow->switchCharacter(0);
            EXPECT_EQ(std::string(w.flow->characterType.buffer), expected);
        }
    }
    {
        FlowTestWorld<SceneAndroidsManager> w;
        EXPECT_EQ(std::string(w.flow->characterType.buffer), "weBot");
        for (const char *expected : {"iBot", "aBot", "weBot"})
        {
            w.flow->switchCharacter(2);
            EXPECT_EQ(std::string(w.flow->characterType.buffer), expected);
        }
        // A type that is not in the theme's list has no neighbour, so switching leaves it as it
        // is.
        w.flow->characterType.set("unknown");
        w.flow->switchCharacter(-1);
        EXPECT_EQ(std::string(w.flow->characterType.buffer), "unknown");
    }
}

TEST(ThemeManagerTest, SwitchingWhileQueuedLeavesTheQueueAndKeepsARunningMatch)
{
    FlowTestWorld<SceneTanksManager> w;
    w.logIn();
    w.flow->startFromIdle();
    w.flow->queueDuel();
    w.sent();
    w.flow->switchCharacter(-1);
    // Switching out of the duel queue sends the unregister script twice, and the comparison
    // expects exactly that.
    EXPECT_EQ(w.sent(), (Strings{unregister, unregister}));
    EXPECT_EQ(w.flow->state(), FlowState::Menu);
    EXPECT_EQ(w.status(), "select game mode");

    w.flow->startPractice();
    w.world.stepSeconds(ScenePlayManager::loadDelay + 0.2f);
    ASSERT_NE(w.flow->arena(), nullptr);
    // The fighter in the arena keeps the type it started with, "soldier" from the first switch.
    // The second switch moves the chosen type on to "miniche", which is not applied to the running
    // match.
    w.flow->switchCharacter(-1);
    EXPECT_EQ(w.flow->state(), FlowState::Match);
    EXPECT_EQ(std::string(w.flow->arena()->localPlayer->type.buffer), "soldier");
    EXPECT_EQ(std::string(w.flow->characterType.buffer), "miniche");
}

// The switch has to clear the queue on this side even though the server cannot be told. Otherwise
// the next login could register the player for a match no longer wanted.
TEST(ThemeManagerTest, SwitchingWhileDisconnectedForgetsTheQueue)
{
    FlowTestWorld<SceneTanksManager> w;
    w.logIn();
    w.flow->startFromIdle();
    w.flow->queueDuel();
    w.manager->handleResult(R"([{"id":"disconnected"}])");
    w.flow->switchCharacter(-1);
    EXPECT_FALSE(w.flow->queue.queued);
    // Drops what was sent up to here, so that the loop below sees the scripts of the new login
    // alone.
    w.sent();
    w.logIn();
    for (const std::string &script : w.sent())
    {
        EXPECT_EQ(script.find("registerPlayer"), std::string::npos) << script;
    }
    w.flow->handleBackButton();
    w.world.step();
    // With a queue still remembered, the idle screen would keep showing that the player waits for
    // an opponent.
    EXPECT_EQ(w.status(), "tap to start");
}

TEST(ThemeManagerTest, ScoreLinesReadIntegersAndDecimalStrings)
{
    // One update carries the scores of all three themes in mixed forms. "12" and 7 are read as
    // integers, while the decimal number 2.5 is not accepted and reads as -1.
    const char *update = R"({"broadcast":{"scores":{"tanks":"12","soldiers":2.5,"dedaduz":7,"fries":"3",)"
                         R"("aBots":1,"iBots":2,"weBots":3}}})";
    // Every theme's line starts the same margin in from the window's left edge.
    auto scoreLine = [](ScenePlayManager *flow) {
        const CCTile3DButton *line = flow->lines.scoreLine;
        const float width = flow->camera->cameraWidth;
        // The centre minus the half width is the left edge of the line. The window's edge lies at
        // -0.5 of the width, so the margin is 0.01 of it, however long the text is.
        EXPECT_NEAR(line->position.x - line->collisionBounds.x, -0.49f * width, 1e-3f * width);
        return std::string(line->textModel->getText());
    };
    {
        FlowTestWorld<SceneTanksManager> w;
        EXPECT_EQ(scoreLine(w.flow), "Tanks 0 - 0 Soldiers");
        w.update(update);
        // The soldiers' 2.5 shows up as -1, hence the two minus signs in a row.
        EXPECT_EQ(scoreLine(w.flow), "Tanks 12 - -1 Soldiers");
    }
    {
        FlowTestWorld<SceneDedaduzManager> w;
        w.update(update);
        EXPECT_EQ(scoreLine(w.flow), "Dedaduz 7 - 3 Fries");
    }
    {
        FlowTestWorld<SceneAndroidsManager> w;
        w.update(update);
        // This theme has three scores but its line shows two of them, so the third is checked in
        // the flow itself.
        EXPECT_EQ(w.flow->weBotsScore, 3);
        EXPECT_EQ(scoreLine(w.flow), "aBots 1 - 2 iBots");
    }
}
} // namespace
