/*
 * Frees the callbacks and headers a request owns, and looks a header up through two parallel
 * lists, where a name and its value share one index.
 */
#include "engine/CCURLRequest.h"

#include "engine/CCURLCallback.h"

#include <strings.h>

CCURLRequest::~CCURLRequest()
{
    callbacks.deleteObjects();
    headerNames.deleteObjects();
    headerValues.deleteObjects();
}

const CCText *CCURLRequest::findHeader(const char *name) const
{
    for (int i = 0; i < headerNames.count() && i < headerValues.count(); ++i)
    {
        const CCText *header = headerNames.get(i);
        if (name && header->buffer && strcasecmp(header->buffer, name) == 0)
        {
            return headerValues.get(i);
        }
    }
    return nullptr;
}
