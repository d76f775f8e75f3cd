// Writes generated files under the run directory's Resources/ (and the served model folder),
// creating folders as needed and remembering the first failure.
#pragma once

#include <QString>
#include <QStringList>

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
