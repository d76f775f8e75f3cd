#pragma once

// The engine's two lock points. Everything runs on the GUI thread, so both are empty; they
// mark where a threaded port would lock. Take A before B when both are needed.
// Use the scoped guards (CCLockA lock;) or the explicit pairs where a scope does not fit.

inline void CCEngineLockA()
{
}
inline void CCEngineUnlockA()
{
}
inline void CCEngineLockB()
{
}
inline void CCEngineUnlockB()
{
}

class CCLockA
{
public:
    CCLockA() { CCEngineLockA(); }
    ~CCLockA() { CCEngineUnlockA(); }
    CCLockA(const CCLockA &) = delete;
    CCLockA &operator=(const CCLockA &) = delete;
};

class CCLockB
{
public:
    CCLockB() { CCEngineLockB(); }
    ~CCLockB() { CCEngineUnlockB(); }
    CCLockB(const CCLockB &) = delete;
    CCLockB &operator=(const CCLockB &) = delete;
};
