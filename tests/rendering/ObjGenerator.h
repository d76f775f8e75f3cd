#pragma once

#include <cmath>
#include <cstdio>
#include <string>

// Wavefront OBJ text for a torus around the y axis: rings x sides quad faces (two triangles
// each once fanned) with vertex/texture/normal corners, wound to face outwards.
inline std::string makeTorusObj(int rings, int sides, float major = 1.0f, float minor = 0.4f)
{
    std::string text = "# generated torus\n";
    text.reserve(std::size_t(rings) * std::size_t(sides) * 120);
    char line[256];
    const float pi2 = 6.2831853f;
    for (int i = 0; i <= rings; ++i)
    {
        const float u = float(i) / float(rings), a = u * pi2;
        for (int j = 0; j <= sides; ++j)
        {
            const float v = float(j) / float(sides), b = v * pi2;
            const float nx = std::cos(a) * std::cos(b), ny = std::sin(b), nz = std::sin(a) * std::cos(b);
            std::snprintf(line, sizeof(line), "v %.5f %.5f %.5f\nvt %.5f %.5f\nvn %.5f %.5f %.5f\n",
                          std::cos(a) * (major + minor * std::cos(b)), minor * std::sin(b),
                          std::sin(a) * (major + minor * std::cos(b)), u * 4.0f, v, nx, ny, nz);
            text += line;
        }
    }
    const int stride = sides + 1;
    for (int i = 0; i < rings; ++i)
    {
        for (int j = 0; j < sides; ++j)
        {
            const int p0 = i * stride + j + 1, p1 = (i + 1) * stride + j + 1;
            const int p2 = (i + 1) * stride + j + 2, p3 = i * stride + j + 2;
            std::snprintf(line, sizeof(line), "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", p0, p0, p0, p3, p3, p3, p2, p2,
                          p2, p1, p1, p1);
            text += line;
        }
    }
    return text;
}

// A cube of edge 2 centred on the origin, one quad per face, outward winding, full UVs.
inline std::string makeCubeObj()
{
    return "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "vn 0 0 -1\nvn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 -1 0\nvn 0 1 0\n"
           "f 2/1/1 1/2/1 4/3/1 3/4/1\n"
           "f 5/1/2 6/2/2 7/3/2 8/4/2\n"
           "f 1/1/3 5/2/3 8/3/3 4/4/3\n"
           "f 6/1/4 2/2/4 3/3/4 7/4/4\n"
           "f 1/1/5 2/2/5 6/3/5 5/4/5\n"
           "f 8/1/6 7/2/6 3/3/6 4/4/6\n";
}
