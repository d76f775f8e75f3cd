/*
 * Turns the server's normalised "x,y,z" text into an arena position: with half extents 10 and 20,
 * "0.5,2,-1" becomes (5, 2, -20).
 */
#include "multiplayer/ServerLocation.h"

#include "engine/CCText.h"

#include <cmath>
#include <cstdlib>

namespace
{
float finiteOrZero(double value)
{
    // Narrowing comes before the check because 1e300 is finite as a double but not as a float.
    const float narrowed = static_cast<float>(value);
    return std::isfinite(narrowed) ? narrowed : 0.0f;
}
} // namespace

CCVector3 parseServerLocation(const char *text, float halfWidth, float halfDepth)
{
    CCVector3 location{0.0f, 0.0f, 0.0f};
    CCText copy(text ? text : "");
    if (!copy.buffer)
    {
        return location;
    }
    CCTypedList<char> parts = copy.split(",");
    if (parts.count() != 3)
    {
        return location;
    }
    // atof gives 0 for a part with no leading number, so such a part lands on the centre of its
    // axis.
    const double x = std::atof(parts.get(0));
    const double y = std::atof(parts.get(1));
    const double z = std::atof(parts.get(2));
    // Scaling in double keeps a large but finite part from overflowing before the check.
    location.x = finiteOrZero(std::isfinite(x) ? x * halfWidth : 0.0);
    location.y = finiteOrZero(y);
    location.z = finiteOrZero(std::isfinite(z) ? z * halfDepth : 0.0);
    return location;
}
