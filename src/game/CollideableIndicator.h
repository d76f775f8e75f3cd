#pragma once

#include "scene/CCCollideable.h"

struct CCColour;
class CCSceneBase;

// A textured square lying on the ground: the characters' highlight and shooting rings and the
// tap marker. It stays in the collision tree only so that cameras find it to draw; its
// collision bit is cleared, so nothing collides with it. Drawn blended and depth-tested without
// depth writes, and not at all while its alpha is 0.
class CollideableIndicator : public CCCollideable
{
public:
    static constexpr int indicatorDrawOrder = 98;

    // Stands alone in the scene.
    CollideableIndicator(CCSceneBase *scene, const char *texture);
    // Joins the owner's scene, owned by it; the square is as wide as the owner at object scale 1.
    CollideableIndicator(CCCollideable *owner, const char *texture);

    void setPosition(float x, float y, float z) override;
    void translate(float x, float y, float z) override;
    void renderModel(bool alpha) override;

    void setColour(const CCColour &colour);
    void setAlpha(float alpha);
    float getAlpha() const;
    // Model scale (the square's width) and cubic collision size together.
    void setWidth(float width);

private:
    void build(CCSceneBase *scene, const char *texture);
};
