#pragma once

#include "engine/CCLambdaCallback.h"
#include "engine/CCTypedList.h"

class CCText;

// Carries result texts. The producer sizes texts with ensureTexts() and overwrites the entries
// before each run(). Owns the texts.
class CCTextCallback : public CCLambdaCallback
{
public:
    ~CCTextCallback() override;

    // Makes sure at least count texts exist (new ones empty).
    void ensureTexts(int count);
    // Sets entry index, creating entries up to it as needed.
    void setText(int index, const char *value);
    CCText *text(int index) const;

    CCTypedList<CCText> texts;
};
