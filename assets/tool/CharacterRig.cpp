/*
 * Loads a character's parts and lays them out as a small tree of nodes, each with a parent, a
 * position and perhaps a model. build() chooses the layout from the type name, places parts by
 * their box sizes in model units, and puts the overall scale on the root. drawables() and
 * muzzles() then turn that layout into world positions, so they need a build() that returned true.
 * Forward is -z, and the root lies at the middle of the character's height.
 */
#include "CharacterRig.h"

#include <QFile>
#include <algorithm>
#include <cfloat>

namespace
{
Vec3 sizeOf(const ObjModel &m)
{
    return m.size();
}
}

int CharacterRig::addNode(int parent, int model)
{
    // A parent of -1 marks the root and a model of -1 a node that only carries a transform. The
    // returned index stays valid, as nodes are only appended until the next build().
    Node n;
    n.parent = parent;
    n.model = model;
    if (model >= 0)
        n.rotationY = 180.0f; // every OBJ model is turned to face the character's forward (-z)
    nodes.push_back(n);
    return int(nodes.size()) - 1;
}

int CharacterRig::loadPart(int parent, const QString &objPath, const QString &texturePath, bool optional,
                           QString *error)
{
    // The result has three meanings: an index from 0 up, -1 for an optional part whose model file
    // is absent, and -2 for a failure. An optional model that exists but cannot be read, or lacks
    // its texture, is still a failure.
    if (optional && !QFile::exists(objPath))
        return -1;
    auto model = std::make_unique<ObjModel>();
    if (!model->load(objPath, error))
        return -2;
    QImage texture(texturePath);
    if (texture.isNull())
    {
        *error = "cannot read " + texturePath;
        return -2;
    }
    // Both lists grow together and only after both files have loaded, so one index serves for a
    // model and its texture.
    models.push_back(std::move(model));
    textures.push_back(texture.convertToFormat(QImage::Format_ARGB32));
    return addNode(parent, int(models.size()) - 1);
}

void CharacterRig::addWeapon(int node)
{
    // Muzzle: front of the weapon's box, at the middle height of its foremost vertices.
    const Node &n = nodes[size_t(node)];
    const ObjModel &m = *models[size_t(n.model)];
    // The box's middle would be wrong for a weapon with a grip. The weBot bazooka reaches from y
    // -1.0 to 0.9, so centring moves its barrel axis to 0.05, and the vertices in the front tenth,
    // all on the muzzle, give that height.
    const float maxZ = m.max.z;
    float lo = FLT_MAX, hi = -FLT_MAX;
    for (const ObjModel::Corner &c : m.corners)
        if (c.position.z >= 0.9f * maxZ)
        {
            lo = std::min(lo, c.position.y);
            hi = std::max(hi, c.position.y);
        }
    const float muzzleY = (lo + hi) * 0.5f + n.position.y;
    // The half turn puts the model's +z front at -z, hence the minus. The offset is already
    // scaled, so the weapon's position and scale must be set before this call.
    const Vec3 offset = Vec3(n.position.x, muzzleY, n.position.z - m.size().z * 0.5f) * scale;
    weapons.push_back({node, offset});
}

void CharacterRig::baseHeadLayout(int body, int head, bool headAtBack)
{
    const Vec3 b = sizeOf(*models[size_t(nodes[size_t(body)].model)]);
    const Vec3 h = sizeOf(*models[size_t(nodes[size_t(head)].model)]);
    // Lowering the body by half the head's height centres the stack on the root. With a body 4
    // high and a head 2 high, the body spans -3 to 1 and the head, centred at 2, 1 to 3.
    nodes[size_t(body)].position.y -= h.y * 0.5f;
    // The head's position is that of its centre. At the back it sits on the body's rear top edge;
    // otherwise its front is flush with the body's front.
    nodes[size_t(head)].position = headAtBack ? Vec3(0, b.y * 0.5f, b.z * 0.5f)
                                              : Vec3(0, b.y * 0.5f, -b.z * 0.5f + h.z * 0.5f);
}

bool CharacterRig::build(const QString &res, const QString &type, QString *error)
{
    // Clearing everything allows a rig to be built again, but it invalidates pointers handed out
    // earlier by drawables().
    nodes.clear();
    models.clear();
    textures.clear();
    weapons.clear();
    const int root = addNode(-1, -1);
    auto sz = [&](int node) { return sizeOf(*models[size_t(nodes[size_t(node)].model)]); };

    if (type.contains("burger") || type.contains("fries"))
    {
        const QString b = res + "/dedaduz/bots/";
        // The double fries have no body model of their own and reuse the single one; they differ
        // by the second bazooka.
        const QString bodyName = type == "doublefries" ? QString("fries") : type;
        const QString tex = type.contains("burger") ? "burger" : "fries";
        const int body = loadPart(root, b + bodyName + ".obj", b + tex + "_diffuse.png", false, error);
        const int right = loadPart(root, b + "bazooka.obj", b + "bazooka_diffuse.png", false, error);
        const int left = type.contains("double")
                             ? loadPart(root, b + "bazooka.obj", b + "bazooka_diffuse.png", false, error)
                             : -1;
        // A left of -1 only means a single weapon and is accepted. The check must come before
        // sz(), which indexes with the node number.
        if (body < 0 || right < 0 || left == -2)
            return false;
        const Vec3 bs = sz(body);
        for (int w : {right, left})
        {
            if (w < 0)
                continue;
            const Vec3 ws = sz(w);
            nodes[size_t(w)].position = Vec3((w == left ? -1.0f : 1.0f) * bs.x * 0.7f, bs.y * 0.25f - ws.y * 0.5f,
                                             -ws.z * 0.25f);
        }
        // The larger of height and width becomes 15 world units.
        scale = 15.0f / std::max(bs.y, bs.x);
        collision = Vec3(18.75f, bs.y * scale, 18.75f);
        addWeapon(right);
        if (left >= 0)
            addWeapon(left);
    }
    else if (type.contains("iBot") || type.contains("aBot") || type.contains("weBot") ||
             !(type.contains("soldier") || type.contains("miniche") || type.contains("tank")))
    {
        // This branch also takes any type no other branch knows, and shows it as an aBot.
        const QString t = (type.contains("iBot") || type.contains("aBot") || type.contains("weBot")) ? type
                                                                                                     : QString("aBot");
        const QString p = res + "/androids/bots/" + t + "/" + t + "_";
        if (t == "weBot")
        {
            const int body = loadPart(root, p + "body.obj", p + "diffuse.png", false, error);
            const int head = loadPart(root, p + "head.obj", p + "diffuse.png", false, error);
            const int gun = loadPart(root, p + "bazooka.obj", p + "diffuse.png", false, error);
            if (body < 0 || head < 0 || gun < 0)
                return false;
            baseHeadLayout(body, head, true);
            const Vec3 bs = sz(body), g = sz(gun);
            const float H = bs.y + sz(head).y;
            scale = 15.0f / bs.x;
            // Width is fitted to 15 first, then height is capped at 20. A body 5 wide with a total
            // height of 8 gets scale 3, which would make it 24 high, so the scale drops to 2.5.
            if (H * scale > 20.0f)
                scale = 20.0f / H;
            nodes[size_t(gun)].position = Vec3(bs.x * 0.25f, -g.y * 0.75f, -g.z * 0.3f);
            collision = Vec3(18.75f, H * scale, 18.75f);
            addWeapon(gun);
        }
        else
        {
            const int body = loadPart(root, p + "body.obj", p + "diffuse.png", false, error);
            const int screen = loadPart(root, p + "screen.obj", p + "screen_diffuse.png", true, error);
            const int head = loadPart(root, p + "head.obj", p + "diffuse.png", false, error);
            const int left = loadPart(root, p + "leftarm.obj", p + "diffuse.png", true, error);
            const int right = loadPart(root, p + "rightarm.obj", p + "diffuse.png", false, error);
            // Screen and left arm may be absent (-1) but not broken (-2); the other parts are
            // required.
            if (body < 0 || head < 0 || right < 0 || screen == -2 || left == -2)
                return false;
            baseHeadLayout(body, head, false);
            const Vec3 bs = sz(body);
            const float H = bs.y + sz(head).y;
            scale = 15.0f / bs.x;
            if (H * scale > 20.0f)
                scale = 20.0f / H;
            // The panel's centre lies on the body's front plane, so half of its thickness stands
            // out.
            if (screen >= 0)
                nodes[size_t(screen)].position = Vec3(0, nodes[size_t(body)].position.y, -bs.z * 0.5f);
            for (int arm : {left, right})
            {
                if (arm < 0)
                    continue;
                const Vec3 a = sz(arm);
                // Half the body's width plus half the arm's puts the arm's inner side against the
                // body.
                nodes[size_t(arm)].position = Vec3((arm == left ? -1.0f : 1.0f) * (bs.x * 0.5f + a.x * 0.5f),
                                                   bs.y * 0.25f - a.y * 0.5f, -a.z * 0.25f);
            }
            collision = Vec3(18.75f, H * scale, 18.75f);
            addWeapon(right);
            if (left >= 0)
                addWeapon(left);
        }
    }
    else if (type.contains("soldier") || type.contains("miniche"))
    {
        const QString s = res + "/tanks/bots/soldier/";
        const int body = loadPart(root, s + "soldier_body.obj", s + type + "_body_texture.png", false, error);
        const int head = loadPart(root, s + type + "_head.obj", s + type + "_head_texture.png", false, error);
        const QString weapon = type == "miniche" ? "weapon_bazooka" : "weapon_gun";
        const int gun = loadPart(root, s + "soldier_" + weapon + ".obj", s + "soldier_" + weapon + "_texture.png", true,
                                 error);
        if (body < 0 || head < 0 || gun == -2)
            return false;
        const Vec3 bs = sz(body), hs = sz(head);
        nodes[size_t(body)].position.y = -hs.y * 0.5f;
        nodes[size_t(head)].position.y = bs.y * 0.5f + nodes[size_t(body)].position.y + hs.y * 0.5f;
        const float H = bs.y + hs.y;
        scale = 15.0f / std::max(bs.x, hs.x);
        collision = Vec3(18.75f, H * scale, 18.75f);
        if (gun >= 0)
        {
            // Centred on the root: minus the model's centre (turned with the model).
            const Vec3 c = models[size_t(nodes[size_t(gun)].model)]->centre();
            // The half turn moves the model's centre to (-c.x, c.y, -c.z), and this position
            // cancels it. A centre of (1, 2, 3) is turned to (-1, 2, -3), and adding (1, -2, 3)
            // gives zero.
            nodes[size_t(gun)].position = Vec3(c.x, -c.y, c.z);
            addWeapon(gun);
        }
    }
    else
    {
        const QString t = res + "/tanks/bots/tank/tank_";
        const int body = loadPart(root, t + "body.obj", t + "texture.png", false, error);
        // An empty node between root and head takes the aim, so the head's offset swings round
        // with it instead of the head turning in place.
        const int holder = addNode(root, -1);
        nodes[size_t(holder)].aims = true;
        const int head = loadPart(holder, t + "head.obj", t + "texture.png", false, error);
        if (body < 0 || head < 0)
            return false;
        const ObjModel &hm = *models[size_t(nodes[size_t(head)].model)];
        const Vec3 c = hm.centre();
        nodes[size_t(head)].position = Vec3(-c.x, hm.size().y * 0.5f, -c.z);
        const Vec3 bs = sz(body);
        scale = 20.0f / std::max(bs.y, bs.x);
        collision = Vec3(25.0f, bs.y * scale, 25.0f);
        addWeapon(head);
    }
    // Positions above are in model units, and the scale on the root applies to all of them at
    // once.
    nodes[size_t(root)].scale = scale;
    return true;
}

Mat4 CharacterRig::local(const Node &n, float aimDegrees) const
{
    const float ry = n.rotationY + (n.aims ? aimDegrees : 0.0f);
    // Applied from right to left: turn, scale, then move. A node's own scale therefore does not
    // affect its position, but its parent's does.
    return Mat4::translation(n.position) * Mat4::scale(Vec3(n.scale, n.scale, n.scale)) * Mat4::rotY(ry);
}

Mat4 CharacterRig::nodeWorld(int index, const Mat4 &object, float aimDegrees) const
{
    const Node &n = nodes[size_t(index)];
    // Climbs to the root, where the object's transform comes in. This ends because a parent is
    // always added before its children.
    const Mat4 parent = n.parent >= 0 ? nodeWorld(n.parent, object, aimDegrees) : object;
    return parent * local(n, aimDegrees);
}

std::vector<RigDrawable> CharacterRig::drawables(const Vec3 &position, float heading, float aim) const
{
    // The character stands with its box on the floor: its origin is half its height up.
    const Mat4 object = Mat4::translation(position + Vec3(0, collision.y * 0.5f, 0)) * Mat4::rotY(heading);
    // The entries point into this rig, so they may be used only while it exists and is not
    // rebuilt.
    std::vector<RigDrawable> out;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].model >= 0)
            out.push_back({models[size_t(nodes[i].model)].get(), &textures[size_t(nodes[i].model)],
                           nodeWorld(int(i), object, aim)});
    return out;
}

std::vector<Vec3> CharacterRig::muzzles(const Vec3 &position, float heading, float aim) const
{
    // Here the aim turns the whole object, whereas drawables() applies it only to nodes marked
    // aims. For the tank both agree, as its holder sits on the root's axis.
    const Mat4 object = Mat4::translation(position + Vec3(0, collision.y * 0.5f, 0)) * Mat4::rotY(heading + aim);
    std::vector<Vec3> out;
    for (const Weapon &w : weapons)
        out.push_back(object.transformPoint(w.muzzleOffset));
    return out;
}
