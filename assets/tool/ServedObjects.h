// Extra level objects that are not packaged: the stand-in model server serves them, so that
// matches exercise the game's download path. Each is "<name>.obj" with "<name>_diffuse.png".
#pragma once

class AssetWriter;

namespace ServedObjects
{
void generate(AssetWriter &out);
}
