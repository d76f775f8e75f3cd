#pragma once

#include "rendering/CCMatrix.h"

struct CCColour;
class CCShader;

// GL state switches. The helpers only record what is wanted; CCCommitRenderState (which every
// draw runs through CCApplyMatrices) hands GL what differs from what it has.
void CCEnableBlend();
void CCDisableBlend();
void CCEnableDepthTest();
void CCDisableDepthTest();
void CCEnableCulling();
void CCDisableCulling();
void CCCullBack();
void CCCullFront();
// Depth writes, for objects drawn without writing depth.
void CCSetDepthWrite(bool write);
// The cached switches as the helpers last set them.
bool CCBlendEnabled();
bool CCDepthTestEnabled();
bool CCDepthWriteEnabled();

struct CCRenderSwitches
{
    unsigned cullFace = 0; // GL_BACK or GL_FRONT; 0 until set
    bool culling = false;
    bool depthTest = false;
    bool blend = false;
    bool depthWrite = true;
};
const CCRenderSwitches &CCWantedSwitches();
void CCSetWantedSwitches(const CCRenderSwitches &switches);
// Brings GL's switches to the wanted ones, calling GL only for those that differ.
void CCCommitRenderState();

// While on, CCApplyMatrices follows the model-view matrix with the camera's projection.
void CCSetApplyProjection(bool apply);

// Writes "u_modelColour" only when the colour differs from the cached one.
void CCSetColour(const CCColour &colour);
const CCColour &CCGetColour();

// Client-side float arrays for attribute 0 (positions), 1 (texture coordinates), 2 (colours)
// and 3 (normals); type is always GL_FLOAT. The colour and normal arrays are read only while
// setShader enabled them.
void CCSetPositionArray(int tupleSize, unsigned type, int stride, const float *values);
void CCSetTexCoordArray(int tupleSize, unsigned type, int stride, const float *values);
void CCSetColourArray(int tupleSize, const float *values);
void CCSetNormalArray(const float *values);
// Two floats per vertex, stride 0; skipped when the pointer is the cached one.
void CCSetTexCoords(const float *uvs);
// The four-corner table (0, 1), (1, 1), (0, 0), (1, 0).
void CCSetDefaultTexCoords();
const float *CCDefaultTexCoords();

// Draws the squares gathered so far, commits the switches, then uploads the
// model-view-projection matrix (and the model-view and normal matrices to shaders that declare
// them) from the top of gCurrentCamera's matrix stack. Every draw calls it.
void CCApplyMatrices();
// The matrix CCApplyMatrices would upload now.
CCMatrix CCCurrentModelViewProjection();
// The model-view-projection matrix CCApplyMatrices last uploaded.
const CCMatrix &CCAppliedModelViewProjection();

// Renderer internals.
// Forgets every cached state: a new context starts from GL's defaults.
void CCResetRenderState();
// Re-applies the cached colour and texture-coordinate pointer to a newly bound program.
void CCRenderStateShaderBound(CCShader *shader);
// Enables or disables attribute arrays 2 and 3, each only on change.
void CCSetVertexAttributeArrays(bool colours, bool normals);
void CCVertexAttributeArrays(bool &colours, bool &normals);
