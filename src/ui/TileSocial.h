#pragma once

#include "ui/CCTile3DButton.h"

class CCPrimitiveSquare;
class CCSceneBase;

// A framed button tile: a half-transparent white square with a light outline fills the tile,
// and the tile's own square sits inside it, frameWidth smaller in each dimension.
class TileSocial : public CCTile3DButton
{
public:
    CCPrimitiveSquare *frameSquare = nullptr; // owned by the object's model
    float frameWidth = 2.0f;

    // text may be null for a tile without text; otherwise it is as tall as the tile.
    TileSocial(CCSceneBase *scene, float width, float height, const char *text = nullptr);

    void setTileSize(float width, float height) override;
    using CCTile3DButton::setTileSize;
};
