#pragma once

#include "rendering/CCPrimitiveBase.h"

// A box of 24 vertices, four per face, drawn as one strip joined by degenerate triangles. Each
// face carries the whole texture.
class CCPrimitiveCube : public CCPrimitiveBase
{
public:
    CCPrimitiveCube();

    void setupCube(float size);

    void renderVertices(bool textured) override;
    void renderOutline() override;
};
