// Writes generated files under the run directory's Resources/ (and the served model folder),
// creating folders as needed and remembering the first failure.
#pragma once

#include "rendering/CCFarLevelSpans.h"

#include <QString>
#include <QStringList>
#include <functional>

class QImage;
class Mesh;

class AssetWriter
{
public:
    AssetWriter(const QString &resourcesDir, const QString &servedDir);

    // Paths are relative to Resources/ ("common/fx/fx_impact_texture.png").
    void png(const QString &relativePath, const QImage &image);
    void obj(const QString &relativePath, const Mesh &mesh);
    // A model drawn opaque: written without the faces its own solids hide.
    void opaqueObj(const QString &relativePath, Mesh mesh);
    // The model built once as it is and once under Mesh::FarDetail, the second written beside
    // the first as "x_far.obj" when it has fewer triangles. The game draws it while the
    // model's box diagonal spans fewer than farBelowPixels (its own constant for that kind of
    // model), so its outline strays at most kFarOutlinePixels from the fine one's there.
    // Opaque models leave out the faces their own solids hide.
    void objWithFar(const QString &relativePath, const std::function<Mesh()> &build, bool opaque, float farBelowPixels);
    static constexpr float kFarOutlinePixels = 1.0f;
    // The spans below which the game draws the far variants (character parts, level objects).
    static constexpr float kCharacterFarBelowPixels = CCFarLevelSpans::kCharacterPart;
    static constexpr float kLevelFarBelowPixels = CCFarLevelSpans::kLevelObject;
    void text(const QString &relativePath, const QByteArray &contents);
    void servedPng(const QString &name, const QImage &image);
    void servedObj(const QString &name, const Mesh &mesh);

    QString resourcePath(const QString &relativePath) const;
    QString servedPath(const QString &name) const;
    void fail(const QString &message);
    bool ok() const { return errors.isEmpty(); }
    const QStringList &errorList() const { return errors; }
    int fileCount() const { return written; }

private:
    bool prepare(const QString &absolutePath);
    void savePng(const QString &path, const QImage &image);
    void saveObj(const QString &path, const Mesh &mesh);

    QString resources;
    QString served;
    QStringList errors;
    int written = 0;
};
