#pragma once

#include "engine/CCText.h"
#include "scene/CCCollideable.h"

class CCModelBase;

// An item spinning on the floor. It is static scenery (it blocks the path network's straight
// lines); characters walk through a "health" pickup and collect it (the arena heals them).
class PickupBase : public CCCollideable
{
public:
    static constexpr float pickupSize = 10.0f;
    static constexpr float spinSpeed = -90.0f; // degrees per second

    // id may be null or empty (the practice match's pickups have none).
    PickupBase(const char *modelName, const char *pickupType, const char *id);

    bool update(const CCFrameTime &time) override;
    const char *getType() override;

    // Scaled so that its largest extent is 10, standing on the floor, turned to heading 180.
    void setupPickupModel(const char *objFile, const char *textureFile);

    CCText modelName;
    CCText pickupType;
    CCModelBase *mesh = nullptr; // the loaded model inside the object's model, may be null
};
