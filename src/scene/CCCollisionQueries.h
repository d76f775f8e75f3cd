#pragma once

#include "engine/CCVector3.h"

#include <vector>

class CCCameraBase;
class CCCollideable;
template <typename T> class CCTypedList;
class CCOctree;

// Queries against the engine's collision tree. They work from reusable scratch buffers (no
// allocation once warmed up) that grow instead of overflowing, and nest safely: a collision
// response that runs another query gets buffers of its own.

// True when the boxes touch or overlap on all three axes (inclusive).
bool boxesOverlap(const CCVector3 &minA, const CCVector3 &maxA, const CCVector3 &minB, const CCVector3 &maxB);

// The movement test: the first collideable of the tree that blocks a box of the collideable's
// bounds at position. Skips the collideable itself, touchable tiles (bit 16), collideables
// sharing no bit with flags and pairs that shouldCollide rules out. With requestCollisions
// each overlap is offered to collideable->requestCollisionWith(), whose answer decides.
CCCollideable *collisionCheck(CCCollideable *collideable, const CCVector3 &position, bool requestCollisions, int flags);

// The first collideable (other than ignore) of the tree overlapping [min, max]; flags 1 takes any.
CCCollideable *findCollideableInBox(const CCVector3 &min, const CCVector3 &max, CCCollideable *ignore, int flags);

// Appends every collideable of the tree (not being deleted) whose box overlaps [min, max]
// (inclusive), once each, in tree order. The base of the two queries above.
void collideablesInBox(const CCVector3 &min, const CCVector3 &max, std::vector<CCCollideable *> &out);

// Walks position toward target (x and z only) in steps no longer than the collideable's half
// size, testing static scenery (bit 2) at each step. Returns the first blocker and leaves
// position there, or null with position at target.
CCCollideable *pathCollisionCheck(CCCollideable *collideable, CCVector3 &position, const CCVector3 &target);

// Segment against one box: true with the crossing nearest start. A start strictly inside the
// box hits at distance 0. A segment lying in a face plane does not cross that face.
bool lineBoxCollision(const CCVector3 &start, const CCVector3 &end, const CCVector3 &boxMin, const CCVector3 &boxMax,
                      CCVector3 &hitPoint, float &hitDistanceSquared);

// The nearest collideable of list[0..count) the segment hits (the first hit when returnFirst).
// Skips fallback, disabled objects, objects being deleted and types sharing no bit with flags;
// hits at distance 0 (start inside) count only with allowInside. Without any hit, fallback is
// tested alone. hitPoint may be null.
CCCollideable *basicLineCollisionCheck(CCCollideable *const *list, int count, CCCollideable *fallback,
                                       const CCVector3 &start, const CCVector3 &end, CCVector3 *hitPoint,
                                       bool allowInside, int flags, bool returnFirst);

// basicLineCollisionCheck over the collideables of the tree's leaves that the segment passes
// through, ignoring ignore: the line query without a list of one's own.
CCCollideable *lineCollisionCheck(const CCVector3 &start, const CCVector3 &end, CCCollideable *ignore,
                                  CCVector3 *hitPoint, bool allowInside, int flags);

// 0 outside, 1 crossing, 2 inside the six planes (a, b, c, d; in front = positive distance).
int boxInFrustum(const float planes[6][4], const CCVector3 &min, const CCVector3 &max);

// Fills out (emptied first) with every collideable of the tree that should be drawn and whose
// box is not outside the planes, and sets their visible mark. The list grows as needed.
void collideablesInFrustum(const float planes[6][4], CCTypedList<CCCollideable> &out);
void collideablesInFrustum(CCOctree *root, const float planes[6][4], CCTypedList<CCCollideable> &out);
// The camera's visible query (CCCameraBase::visibleQuery, installed by the scene engine): its
// frustum planes against the engine's tree, into its visibleCollideables.
void cameraVisibleQuery(CCCameraBase &camera);

// The number of sub-steps that keeps each one within the ratio's unit: floor(ratio) + 1,
// bounded; a non-finite ratio (a box without size) moves in one step.
int collisionSubSteps(float ratio);
