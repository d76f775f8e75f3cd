/*
 * Turns an OBJ file into a flat list of triangle corners with their attributes copied in. The file
 * is read line by line: vertex data gathers in local arrays and each face looks its corners up
 * there, so the data has to precede the faces that use it. Lines of other kinds are ignored. The
 * bounds grow along with the corners.
 */
#include "ObjModel.h"

#include <QFile>
#include <QList>
#include <cfloat>
#include <cstdio>

// error must point to a string. After a failure corners can still hold the faces read before it.
bool ObjModel::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        *error = "cannot read " + path;
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    std::vector<Vec3> positions, normals;
    std::vector<float> coords;
    corners.clear();
    // Inverted extremes let the first corner set both bounds.
    min = Vec3(FLT_MAX, FLT_MAX, FLT_MAX);
    max = Vec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const QByteArray &line : lines)
    {
        if (line.startsWith("vn "))
        {
            Vec3 n;
            if (std::sscanf(line.constData() + 2, "%f%f%f", &n.x, &n.y, &n.z) != 3)
                return *error = "bad normal in " + path, false;
            normals.push_back(n);
        }
        else if (line.startsWith("vt "))
        {
            float u, v;
            if (std::sscanf(line.constData() + 2, "%f%f", &u, &v) != 2)
                return *error = "bad texture coordinate in " + path, false;
            coords.push_back(u);
            coords.push_back(v);
        }
        else if (line.startsWith("v "))
        {
            Vec3 p;
            if (std::sscanf(line.constData() + 1, "%f%f%f", &p.x, &p.y, &p.z) != 3)
                return *error = "bad vertex in " + path, false;
            positions.push_back(p);
        }
        else if (line.startsWith("f "))
        {
            std::vector<Corner> face;
            for (const QByteArray &token : line.mid(2).simplified().split(' '))
            {
                int vi, ti, ni;
                if (std::sscanf(token.constData(), "%d/%d/%d", &vi, &ti, &ni) != 3)
                    return *error = "face without v/t/n in " + path, false;
                // OBJ counts from 1, and coords holds two floats per entry, so 8 floats allow
                // texture indices 1 to 4.
                if (vi < 1 || ti < 1 || ni < 1 || size_t(vi) > positions.size() || size_t(ti) > coords.size() / 2 ||
                    size_t(ni) > normals.size())
                    return *error = "face index out of range in " + path, false;
                Corner c;
                c.position = positions[size_t(vi - 1)];
                c.normal = normals[size_t(ni - 1)];
                c.u = coords[size_t(ti - 1) * 2];
                c.v = 1.0f - coords[size_t(ti - 1) * 2 + 1];
                face.push_back(c);
            }
            // A fan around the first corner: a quad gives 0-1-2 and 0-2-3, which suits convex
            // faces. Fewer than three corners give nothing.
            for (size_t k = 2; k < face.size(); ++k)
            {
                for (const Corner &c : {face[0], face[k - 1], face[k]})
                {
                    corners.push_back(c);
                    min = Vec3(std::min(min.x, c.position.x), std::min(min.y, c.position.y),
                               std::min(min.z, c.position.z));
                    max = Vec3(std::max(max.x, c.position.x), std::max(max.y, c.position.y),
                               std::max(max.z, c.position.z));
                }
            }
        }
    }
    if (corners.empty())
        return *error = "no faces in " + path, false;
    return true;
}
