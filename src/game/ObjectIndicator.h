#pragma once

#include "scene/CCObject.h"

class CCCollideable;

// A textured square lying flat under another object and moving with it: the bullets' glow.
// Drawn blended and depth-tested without depth writes, and not at all while its alpha is 0.
class ObjectIndicator : public CCObject
{
public:
    // A child of parent, which owns it; the square is as wide as the parent at object scale 1.
    ObjectIndicator(CCCollideable *parent, const char *texture);

    void renderModel(bool alpha) override;
};
