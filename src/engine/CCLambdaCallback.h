#pragma once

#include <functional>
#include <utility>

// Base of all deferred work. Whoever holds a callback (a job queue, a request, an interpolator)
// owns it and deletes it after running it.
class CCLambdaCallback
{
public:
    virtual ~CCLambdaCallback() = default;
    virtual void run() = 0;
};

// A callback made from a closure, for callers that need no fields of their own.
class CCFunctionCallback : public CCLambdaCallback
{
public:
    explicit CCFunctionCallback(std::function<void()> function) : function(std::move(function)) {}
    void run() override
    {
        if (function)
        {
            function();
        }
    }

private:
    std::function<void()> function;
};
