#include "ui/TileSocial.h"

#include "engine/CCColour.h"
#include "rendering/CCModelBase.h"
#include "rendering/CCPrimitiveSquare.h"

namespace
{
// Sorted by camera distance among the transparent tiles.
constexpr int SocialDrawOrder = 200;
} // namespace

TileSocial::TileSocial(CCSceneBase *scene, float width, float height, const char *text) : CCTile3DButton(scene)
{
    drawOrder = SocialDrawOrder;
    frameWidth = 2.0f;

    // The object's model draws its own primitives before its child models, so the frame lies
    // behind the tile's square.
    frameSquare = new CCPrimitiveSquare();
    model->addPrimitive(frameSquare);
    model->setColour(CCColour{1.0f, 1.0f, 1.0f, 0.5f});
    model->setOutlineColour(CCColour{232.0f / 255.0f, 232.0f / 255.0f, 232.0f / 255.0f, 1.0f});

    setupTile(width, height);
    setTextColour(CCColour{1.0f, 1.0f, 1.0f, 1.0f});
    if (text)
    {
        setText(text, false, height);
    }
}

void TileSocial::setTileSize(float width, float height)
{
    if (!tileSquare)
    {
        tileSquare = new CCPrimitiveSquare();
        tileModel->addPrimitive(tileSquare);
    }
    setCollisionSize(width, height, 0.01f);
    refreshCollisionBox();
    frameSquare->setupZFacing(width, height, 0.0f);
    tileSquare->setupZFacing(width - frameWidth, height - frameWidth, 0.0f);
}
