#pragma once

#include "rendering/CCPrimitiveBase.h"

#include <memory>

struct CCMatrix;
struct CCSpriteOutline;

// A textured quad of four vertices drawn as a strip: the basis of tiles, indicators and floors.
// Sizes are full extents. Drawn blended without depth writes, a square whose texture shows only
// in part (a ring, a glow, a burst) is drawn as the outline of that part when it is large
// enough on screen for the saved fragments to outweigh the extra triangles, and otherwise as
// the part of the square inside the texture's bounds.
class CCPrimitiveSquare : public CCPrimitiveBase
{
public:
    // 8 floats or null for the default table (0, 1), (1, 1), (0, 0), (1, 0).
    float *customTextureCoordinates = nullptr;

    CCPrimitiveSquare();
    ~CCPrimitiveSquare() override;

    void setupZFacing(float width, float height, float z = 0.0f);
    void setupXFacing(float x, float height, float depth);
    // A horizontal square at y = height / 2; with normals, all four are (0, normalY, 0).
    void setupYFacing(float width, float height, float depth, bool withNormals = false, float normalY = 1.0f);
    void setupQuad(float bottomLeftX, float bottomRightX, float topLeftX, float topRightX, float bottomY, float topY,
                   float bottomZ, float topZ);
    // Shows part of the texture; scaled by the texture's image / allocated size.
    void setTextureUVs(float left, float bottom, float right, float top);

    void destruct() override;
    void adjustTextureUVs() override;
    void renderVertices(bool textured) override;
    void renderOutline() override;

private:
    struct OutlineMesh;

    void setVertex(int index, float x, float y, float z);
    // The texture's outline when the square may be drawn cut now (state and shape), or null.
    const CCSpriteOutline *cuttableOutline(bool textured) const;
    // The outline to draw instead of the whole square now (given what cuttableOutline found), or null.
    const CCSpriteOutline *outlineToDraw(const CCSpriteOutline *cuttable, const CCMatrix &mvp) const;
    void renderOutlineMesh(const CCSpriteOutline &outline, const CCMatrix &mvp);
    // Draws the part of the square inside the outline's bounds when that leaves something out;
    // true when it has drawn (or found nothing that can show).
    bool renderCutToBounds(const CCSpriteOutline &outline, const float *uvs, const CCMatrix &mvp);
    // Draws the square between the fractions st (s0, s1 across, t0, t1 up; see cutAcross).
    void drawCut(const float (&st)[4], float left, float right, float bottom, float top, const CCMatrix &mvp);
    // Gathered with the squares drawn next to it where it can be (CCSquareBatch.h), else drawn.
    static void drawVertices(unsigned mode, int count, const float *positions, const float *uvs, const CCMatrix &mvp);

    std::unique_ptr<OutlineMesh> outlineMesh; // built on first use, rebuilt when anything changes
    std::unique_ptr<float[]> cutQuad;         // the cut square's positions, then its coordinates
    // Coordinates chosen by setTextureUVs survive a texture arriving later.
    bool userTextureUVs = false;
};
