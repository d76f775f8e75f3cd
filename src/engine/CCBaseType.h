#pragma once

// Root of scenes, renderables, primitives and updaters. Engine objects are released with
// destruct() (which may still call virtual operations) and then deleted.
class CCBaseType
{
public:
    virtual ~CCBaseType() = default;
    virtual void destruct() {}
};
