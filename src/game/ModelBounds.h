#pragma once

#include "engine/CCVector3.h"

class CCModelBase;

// The box around every mesh vertex of a model tree, in the frame the model is drawn in (its
// owner's), as drawn: each node's position, scale and rotations applied. False when the tree
// holds no mesh.
bool drawnBounds(CCModelBase *model, CCVector3 &min, CCVector3 &max);
