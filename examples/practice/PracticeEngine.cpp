/*
 * Runs practice matches back to back. startApp does the one-time setup and calls startMatch, which
 * builds an arena, seeds it and adds the players. The constructor registers the engine in
 * gGameFlow, so it also answers the flow calls: gameOver passes the result on to the arena, and
 * endGame either quits or queues a job that drops the arena and calls startMatch again. The arena
 * pointer is null before the first match, so code using it checks first.
 */
#include "PracticeEngine.h"

#include "PracticeAutopilot.h"
#include "PracticeOptions.h"

#include "engine/CCLambdaCallback.h"
#include "game/CharacterPlayer.h"
#include "game/PracticeMatch.h"
#include "game/SceneGameDeathmatch.h"
#include "rendering/CCRenderer.h"
#include "rendering/CCTextureManager.h"

#include <QCoreApplication>
#include <cstdio>

PracticeEngine::PracticeEngine(CCFrameClock *clock) : CCSceneEngine(clock)
{
    gGameFlow = this;
}

PracticeEngine::~PracticeEngine()
{
    // Cleared only if it still points here, so another flow registered since then keeps its place.
    if (gGameFlow == this)
    {
        gGameFlow = nullptr;
    }
}

void PracticeEngine::startApp()
{
    // The game's one font, as the game loads it: the HUD's timer and names need it.
    if (textureManager)
    {
        textureManager->loadFont("PressStartK", "Resources/common/fonts/");
    }
    if (renderer && gPracticeOptions.debugPaths)
    {
        renderer->debugFlags |= 8;
    }
    if (gPracticeOptions.autoplay)
    {
        // Added once for the engine's whole run, before any arena exists.
        addUpdater(new PracticeAutopilot(this));
    }
    startMatch();
}

void PracticeEngine::startMatch()
{
    arena = new SceneGameDeathmatch(nullptr, 500.0f);
    addScene(arena);
    // Each match gets its own repeatable seed: with --seed 7 the first uses 7, the second 8,
    // wrapping past the 32-bit maximum. Seeding comes before the players are built, so draws made
    // while building follow it too.
    arena->random.setSeed(gPracticeOptions.seed + static_cast<std::uint32_t>(matches));
    ++matches;
    const std::string type = gPracticeOptions.type;
    const std::string opponent = gPracticeOptions.opponent;
    buildPracticeMatch(
        *arena, [&](SceneGameDirevezod &a) { addPracticePlayers(a, "developer", type.c_str(), opponent.c_str()); });
    // matches was already raised above, hence the minus one to print the seed actually used.
    std::printf("practice: match %d, %s against %s, seed %u\n", matches, type.c_str(), opponent.c_str(),
                gPracticeOptions.seed + static_cast<std::uint32_t>(matches - 1));
}

void PracticeEngine::showVersusOpponent(CharacterPlayer *character)
{
    std::printf("practice: versus %s\n", character ? character->getType() : "?");
}

void PracticeEngine::showVersusPlayer(CharacterPlayer *character)
{
    std::printf("practice: you are %s\n", character ? character->getType() : "?");
}

void PracticeEngine::hideVersus()
{
}

void PracticeEngine::gameOver(bool won)
{
    std::printf("practice: %s\n", won ? "won" : "lost");
    if (!arena)
    {
        return;
    }
    if (won)
    {
        arena->matchWon();
    }
    else
    {
        arena->matchLost();
    }
}

void PracticeEngine::endGame()
{
    std::printf("practice: match over\n");
    std::fflush(stdout);
    if (gPracticeOptions.once)
    {
        QCoreApplication::quit();
        return;
    }
    // Replaced at the start of the next frame, outside the scene update that ended it.
    queueEngineJob(new CCFunctionCallback([this]() {
        if (arena)
        {
            arena->deleteLater();
            arena = nullptr;
        }
        startMatch();
    }));
}

bool PracticeEngine::handleBackButton()
{
    std::printf("practice: back\n");
    std::fflush(stdout);
    QCoreApplication::quit();
    return true;
}
