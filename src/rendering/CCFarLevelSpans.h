#pragma once

// The spans on screen (pixels of the viewport's height, the model's enclosing sphere) below
// which models draw their far mesh. The asset tool builds each far mesh to hold its outline at
// the largest of these spans, so the game and the tool read the same values.
namespace CCFarLevelSpans
{
constexpr float kCharacterPart = 100.0f;
constexpr float kLevelObject = 400.0f;
} // namespace CCFarLevelSpans
