// Lays a character out from its packaged part files exactly as the game's character factory
// does (part offsets, uniform root scale, collision box, weapon mounts), for previews and for
// the rendered character pictures.
#pragma once

#include "ObjModel.h"
#include "Vec3.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

struct RigDrawable
{
    const ObjModel *model;
    const QImage *texture;
    Mat4 world;
};

class CharacterRig
{
public:
    bool build(const QString &resourcesDir, const QString &type, QString *error);

    // Parts in world space for a character standing at position with the given heading.
    std::vector<RigDrawable> drawables(const Vec3 &position, float headingDegrees, float aimDegrees = 0.0f) const;
    // Muzzle points (world space) of the mounted weapons.
    std::vector<Vec3> muzzles(const Vec3 &position, float headingDegrees, float aimDegrees = 0.0f) const;

    Vec3 collisionSize() const { return collision; }
    float rootScale() const { return scale; }

private:
    struct Node
    {
        int parent = -1;
        Vec3 position;
        float rotationY = 0.0f;
        float scale = 1.0f;
        int model = -1;    // index into models
        bool aims = false; // turns with the aim (the tank's turret holder)
    };
    struct Weapon
    {
        int node;
        Vec3 muzzleOffset; // in the character's frame, as the game computes it
    };

    int addNode(int parent, int model);
    int loadPart(int parent, const QString &objPath, const QString &texturePath, bool optional, QString *error);
    Mat4 local(const Node &n, float aimDegrees) const;
    Mat4 nodeWorld(int index, const Mat4 &object, float aimDegrees) const;
    void addWeapon(int node);
    void baseHeadLayout(int body, int head, bool headAtBack);

    std::vector<Node> nodes;
    std::vector<std::unique_ptr<ObjModel>> models;
    std::vector<QImage> textures;
    std::vector<Weapon> weapons;
    Vec3 collision;
    float scale = 1.0f;
};
