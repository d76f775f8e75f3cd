#pragma once

#include "engine/CCAppManagerBase.h"
#include "engine/CCText.h"

#include <deque>
#include <string>
#include <vector>

// A platform side without web views: records what it is asked to open and evaluate, and
// answers polls from a queue of prepared results.
class FakeBridge : public CCAppManagerBase
{
public:
    bool loaded = true;
    std::vector<std::string> opened;
    std::vector<std::string> browsed; // pages opened in the system browser
    std::vector<std::string> scripts; // every script except the polls
    int polls = 0;
    std::deque<std::string> pollAnswers;

    std::vector<std::string> takeScripts()
    {
        std::vector<std::string> taken;
        taken.swap(scripts);
        return taken;
    }

protected:
    void webJSOpenNative(const char *url) override { opened.emplace_back(url); }
    void webJSCloseNative() override {}
    void webViewOpenNative(const char *, bool) override {}
    void webViewCloseNative() override {}
    void webBrowserOpenNative(const char *url) override { browsed.emplace_back(url); }
    void fbLoginOpenNative() override {}
    void glViewShowNative(bool) override {}
    bool webJSLoadedNative() const override { return loaded; }
    bool webViewLoadedNative() const override { return false; }
    void evaluateWebJS(const char *script, CCText &result) override
    {
        if (std::string(script) != "pollNativeAppUpdates();")
        {
            scripts.emplace_back(script);
            result.set("");
            return;
        }
        polls += 1;
        result.set(pollAnswers.empty() ? "[]" : pollAnswers.front().c_str());
        if (!pollAnswers.empty())
        {
            pollAnswers.pop_front();
        }
    }
    void evaluateWebView(const char *, CCText &) override {}
};
