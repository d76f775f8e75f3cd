#pragma once

#include "game/CollideableDrawOnly.h"

struct CCColour;
class CCSceneBase;

// A textured square lying on the ground: the characters' highlight and shooting rings and the
// tap marker. Drawn blended and depth-tested without depth writes, and not at all while its
// alpha is 0.
class CollideableIndicator : public CollideableDrawOnly
{
public:
    static constexpr int indicatorDrawOrder = 98;

    // Stands alone in the scene.
    CollideableIndicator(CCSceneBase *scene, const char *texture);
    // Joins the owner's scene, owned by it; the square is as wide as the owner at object scale 1.
    CollideableIndicator(CCCollideable *owner, const char *texture);

    void renderModel(bool alpha) override;

    void setColour(const CCColour &colour);
    void setAlpha(float alpha);
    float getAlpha() const;
    // Model scale (the square's width) and cubic collision size together.
    void setWidth(float width);

private:
    void build(CCSceneBase *scene, const char *texture);
};
