#pragma once

#include "engine/CCColour.h"
#include "engine/CCText.h"
#include "rendering/CCPrimitiveBase.h"

class CCTextureFontPage;

// A block of text drawn from a font page, one quad per glyph, centred vertically on the
// origin of its model in the z = 0 plane. It has no vertices or texture of its own.
class CCPrimitiveText : public CCPrimitiveBase
{
public:
    CCText text;                       // bytes; "\n" starts a new line
    CCTextureFontPage *font = nullptr; // not owned: the texture manager's page
    float height = 10.0f;              // letter height; multiplies every glyph dimension
    bool centred = true;               // lines centred on x = 0, else starting there
    // Text over pictures gets a dark rim one font pixel wide (an eighth of the letter height)
    // drawn first, so it reads on light and dark backgrounds alike; it fades with the text.
    bool outlined = false;
    CCColour outlineColour{0.0f, 0.0f, 0.0f, 0.8f};

    CCPrimitiveText(const char *text, float height);

    // The first loaded page with that name; an unknown name keeps the current font.
    void setFont(const char *name);
    float getWidth() const;
    float getHeight() const;

    void renderVertices(bool textured) override;
};
