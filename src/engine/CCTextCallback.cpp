/*
 * Keeps a growing list of owned result texts, where writing to an index first creates the entries
 * up to it.
 */
#include "engine/CCTextCallback.h"

#include "engine/CCText.h"

CCTextCallback::~CCTextCallback()
{
    texts.deleteObjects();
}

void CCTextCallback::ensureTexts(int count)
{
    while (texts.count() < count)
    {
        texts.add(new CCText());
    }
}

void CCTextCallback::setText(int index, const char *value)
{
    ensureTexts(index + 1);
    CCText *entry = texts.get(index);
    if (value)
    {
        entry->set(value);
    }
    else
    {
        // Null frees the buffer, whereas an empty string would keep one.
        entry->setLength(0);
    }
}

CCText *CCTextCallback::text(int index) const
{
    return index >= 0 && index < texts.count() ? texts.get(index) : nullptr;
}
