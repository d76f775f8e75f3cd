#pragma once

#include "engine/CCVector3.h"
#include "rendering/CCPrimitiveBase.h"

#include <memory>

class CCObjFile;
struct CCIndexedMesh;

// A triangle mesh read from a Wavefront OBJ file. Models share the parsed arrays of the mesh
// cache (sharedData) and keep their own texture and adjusted texture coordinates.
class CCPrimitiveObj : public CCPrimitiveBase
{
public:
    unsigned vertexCount = 0;
    float *textureCoordinates = nullptr;         // 2 per vertex, v flipped
    float *adjustedTextureCoordinates = nullptr; // set once a texture needs scaled UVs
    CCVector3 size;                              // bounding box width, height, depth
    CCVector3 min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    CCVector3 max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    bool sharedData = false; // the arrays belong to the mesh cache
    bool movedToOrigin = false;
    CCVector3 origin; // the box centre, once computed
    // The same triangles with repeated corners merged, shared with the mesh cache; what is
    // drawn unless the texture scales the coordinates. Null when nothing repeats.
    std::shared_ptr<const CCIndexedMesh> indexed;
    bool scaledTextureCoordinates = false; // adjustedTextureCoordinates differ from the file's
    // A coarser mesh of the same model over the same texture, drawn instead while the box's
    // enclosing sphere spans fewer than farBelowPixels of the viewport's height: where the
    // two cannot be told apart, it saves the rasteriser most of the triangles. Owned by the
    // mesh cache; null when the model has none.
    const CCPrimitiveObj *farLevel = nullptr;
    float farBelowPixels = 0.0f;

    CCPrimitiveObj() = default;
    ~CCPrimitiveObj() override;

    // Reads and triangulates the file; false when it cannot be read, is malformed, holds no
    // triangles, or spans more than a float can measure.
    bool load(const char *path, CCResourceType resourceType);
    // As load, from OBJ text already in memory.
    bool loadFromText(const char *text, std::size_t length);
    CCVector3 getOrigin();
    // Centres the box on 0; size is unchanged.
    void moveVerticesToOrigin();
    // Moves every vertex by -centre (a far level follows its model's centring).
    void moveVertices(const CCVector3 &centre);
    // Shares the cached primitive's arrays and box.
    void copyFrom(const CCPrimitiveObj &cached);

    void destruct() override;
    void adjustTextureUVs() override;
    void renderVertices(bool textured) override;
    // Whether the current camera would draw the far level now (false without one).
    bool drawsFarLevel() const;

private:
    bool build(const CCObjFile &file);
    void releaseArrays();
    void includeInBox(const float *position);
    void drawArrays(const float *uvs) const;
};
