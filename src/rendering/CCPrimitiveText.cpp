/*
 * Measures and draws a text block by handing its bytes, length and letter height to a font page.
 * Until a page is set, both sizes are 0 and nothing is drawn.
 */
#include "rendering/CCPrimitiveText.h"

#include "engine/CCEngine.h"
#include "rendering/CCRenderState.h"
#include "rendering/CCTextureFontPage.h"
#include "rendering/CCTextureManager.h"

CCPrimitiveText::CCPrimitiveText(const char *text, float height) : text(text ? text : ""), height(height)
{
}

void CCPrimitiveText::setFont(const char *name)
{
    if (!name || !gEngine || !gEngine->textureManager)
    {
        return;
    }
    const CCTypedList<CCTextureFontPage> &pages = gEngine->textureManager->fontPages;
    for (int i = 0; i < pages.count(); ++i)
    {
        CCTextureFontPage *page = pages.get(i);
        if (page->name == name)
        {
            // The first match in list order wins, so a later page of the same name is not reached.
            font = page;
            return;
        }
    }
}

float CCPrimitiveText::getWidth() const
{
    return font ? font->getWidth(text.buffer, static_cast<unsigned>(text.length), height) : 0.0f;
}

float CCPrimitiveText::getHeight() const
{
    return font ? font->getHeight(text.buffer, static_cast<unsigned>(text.length), height) : 0.0f;
}

void CCPrimitiveText::renderVertices(bool)
{
    if (!text.buffer || !font)
    {
        return;
    }
    const unsigned length = static_cast<unsigned>(text.length);
    if (outlined)
    {
        // This must be a copy: CCGetColour returns a reference to the current colour, which
        // setting the rim overwrites.
        const CCColour textColour = CCGetColour();
        CCColour rim = outlineColour;
        // Fades the rim with the text: a rim alpha of 0.8 under text at 0.5 gives 0.4.
        rim.alpha *= textColour.alpha;
        CCSetColour(rim);
        // The eight neighbours of every glyph pixel, at the font's pixel size.
        font->renderTextRim(text.buffer, length, 0.0f, height, centred, height / 8.0f);
        CCSetColour(textColour);
    }
    font->renderText(text.buffer, length, 0.0f, 0.0f, 0.0f, height, centred);
}
