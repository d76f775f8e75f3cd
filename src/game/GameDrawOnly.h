#pragma once

class CCCollideable;

// Effects (rings, markers, particles) stay in the collision tree only so that cameras find them
// to draw; with their collision bit cleared the tree's own move step would drop them. This puts
// such a collideable back in the tree at its current place (not while it is being deleted).
void reinsertForDrawing(CCCollideable &collideable);
