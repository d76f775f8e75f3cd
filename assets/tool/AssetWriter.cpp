/*
 * Saves generated meshes, images and text below two root folders and keeps a record of what
 * happened. The public calls turn a relative name into a path and mostly end in savePng or
 * saveObj, which create the folder, refuse empty content and then write. Nothing is thrown or
 * returned: a failure adds a message to errors and the run goes on, so the caller has to check
 * ok() at the end.
 */
#include "AssetWriter.h"

#include "Mesh.h"
#include "Vec3.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

AssetWriter::AssetWriter(const QString &resourcesDir, const QString &servedDir)
    : resources(resourcesDir), served(servedDir)
{
}

QString AssetWriter::resourcePath(const QString &relativePath) const
{
    return resources + "/" + relativePath;
}

QString AssetWriter::servedPath(const QString &name) const
{
    return served + "/" + name;
}

void AssetWriter::fail(const QString &message)
{
    errors << message;
}

bool AssetWriter::prepare(const QString &absolutePath)
{
    const QString dir = QFileInfo(absolutePath).absolutePath();
    // mkpath also succeeds when the folder already exists, so repeated runs pass here.
    if (!QDir().mkpath(dir))
    {
        fail("cannot create " + dir);
        return false;
    }
    return true;
}

void AssetWriter::savePng(const QString &path, const QImage &image)
{
    if (!prepare(path))
        return;
    // A null image would have nothing to encode; reporting it here names the file concerned.
    if (image.isNull())
    {
        fail("empty image for " + path);
        return;
    }
    // Always 32-bit RGBA, so every texture loads the same way.
    const QImage rgba = image.convertToFormat(QImage::Format_ARGB32);
    QImageWriter writer(path, "png"); // default zlib level: a good size for its time
    if (!writer.write(rgba))
        fail("cannot write " + path + ": " + writer.errorString());
    else
        ++written;
}

void AssetWriter::saveObj(const QString &path, const Mesh &mesh)
{
    if (!prepare(path))
        return;
    if (mesh.empty())
    {
        fail("empty mesh for " + path);
        return;
    }
    QString error;
    if (!mesh.writeObj(path, &error))
        fail(error);
    else
        ++written;
}

void AssetWriter::png(const QString &relativePath, const QImage &image)
{
    savePng(resourcePath(relativePath), image);
}

void AssetWriter::obj(const QString &relativePath, const Mesh &mesh)
{
    saveObj(resourcePath(relativePath), mesh);
}

void AssetWriter::opaqueObj(const QString &relativePath, Mesh mesh)
{
    // The mesh was taken by value, so the caller's own copy keeps its hidden faces.
    mesh.removeHiddenFaces();
    saveObj(resourcePath(relativePath), mesh);
}

void AssetWriter::objWithFar(const QString &relativePath, const std::function<Mesh()> &build, bool opaque,
                             float farBelowPixels)
{
    Mesh fine = build();
    // The game measures a model by its box's diagonal; below farBelowPixels, a pixel is at
    // least diagonal / farBelowPixels model units.
    Vec3 low, high;
    fine.bounds(low, high);
    // One pixel of outline error expressed in model units. A diagonal of 10 units with a limit of
    // 200 pixels gives 10 * 1 / 200 = 0.05.
    const float tolerance = (high - low).length() * kFarOutlinePixels / farBelowPixels;
    Mesh far = [&build, tolerance] {
        // The coarse setting lasts as long as this object, so the lambda confines it to the second
        // build. build must create its mesh afresh, or both variants come out alike.
        const Mesh::FarDetail coarse(tolerance);
        return build();
    }();
    if (opaque)
    {
        // Done before the triangle counts are compared, so the comparison is between the meshes as
        // they would be written.
        fine.removeHiddenFaces();
        far.removeHiddenFaces();
    }
    saveObj(resourcePath(relativePath), fine);
    if (!relativePath.endsWith(".obj"))
        return;
    // Dropping the four characters of ".obj" turns body.obj into body_far.obj.
    const QString farPath = resourcePath(relativePath.chopped(4) + "_far.obj");
    if (far.triangleCount() < fine.triangleCount())
        saveObj(farPath, far);
    else
        QFile::remove(farPath); // one an earlier version wrote
}

void AssetWriter::servedPng(const QString &name, const QImage &image)
{
    savePng(servedPath(name), image);
}

void AssetWriter::servedObj(const QString &name, const Mesh &mesh)
{
    saveObj(servedPath(name), mesh);
}

void AssetWriter::text(const QString &relativePath, const QByteArray &contents)
{
    const QString path = resourcePath(relativePath);
    if (!prepare(path))
        return;
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure, just like a file that cannot
    // be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        fail("cannot write " + path);
    else
        ++written;
}
