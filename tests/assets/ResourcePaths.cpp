/*
 * Builds the list of resource paths the programs use, purely from names: nothing here looks at the
 * disk. characterFiles turns one character type into its models and textures, choosing a folder
 * and naming scheme by matching parts of the type's name. all() runs it over every entry of
 * kCharacterTypes, adds the shared and per-theme files, and finally drops repeated paths while
 * keeping the order of first appearance. All paths are relative and begin with "Resources/".
 */
#include "ResourcePaths.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace ResourcePaths
{

// Each name serves as a folder and as part of file names, so it must match both. The bound must
// equal the number of names: a spare slot would be a null pointer, which all() would turn into a
// std::string.
const char *const kThemes[3] = {"tanks", "dedaduz", "androids"};
const char *const kCharacterTypes[10] = {"tank",         "soldier",     "miniche", "burger", "fries",
                                         "doubleburger", "doublefries", "iBot",    "aBot",   "weBot"};

namespace
{
// Case-sensitive substring test, so "doubleburger" counts as "burger".
bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}
}

// The first matching branch wins and the result is never empty: a type that no branch recognises,
// even an empty one, gets the tank's files.
std::vector<std::string> characterFiles(const std::string &type)
{
    std::vector<std::string> files;
    if (contains(type, "burger") || contains(type, "fries"))
    {
        const std::string b = "Resources/dedaduz/bots/";
        // The double fries reuse the single model, fries.obj, while "doubleburger" has a model of
        // its own, doubleburger.obj.
        files.push_back(b + (type == "doublefries" ? std::string("fries") : type) + ".obj");
        // Single and double share a texture: "doubleburger" gives burger_diffuse.png.
        files.push_back(b + (contains(type, "burger") ? "burger" : "fries") + "_diffuse.png");
        files.push_back(b + "bazooka.obj");
        files.push_back(b + "bazooka_diffuse.png");
    }
    else if (type == "weBot")
    {
        // The type is both folder and prefix, as in weBot/weBot_body.obj. This type has a bazooka
        // but no screen or separate arms, hence its own branch.
        const std::string p = "Resources/androids/bots/" + type + "/" + type + "_";
        for (const char *part : {"body.obj", "head.obj", "bazooka.obj", "diffuse.png"})
            files.push_back(p + part);
    }
    else if (contains(type, "iBot") || contains(type, "aBot"))
    {
        const std::string p = "Resources/androids/bots/" + type + "/" + type + "_";
        for (const char *part :
             {"body.obj", "screen.obj", "screen_diffuse.png", "head.obj", "leftarm.obj", "rightarm.obj", "diffuse.png"})
            files.push_back(p + part);
    }
    else if (contains(type, "soldier") || contains(type, "miniche"))
    {
        const std::string s = "Resources/tanks/bots/soldier/";
        // Both types share the body mesh and differ in its texture: "miniche" pairs
        // soldier_body.obj with miniche_body_texture.png, but has a head mesh of its own.
        files.push_back(s + "soldier_" + "body.obj");
        files.push_back(s + type + "_" + "body_texture.png");
        files.push_back(s + type + "_" + "head.obj");
        files.push_back(s + type + "_" + "head_texture.png");
        const std::string weapon = type == "miniche" ? "weapon_bazooka" : "weapon_gun";
        files.push_back(s + "soldier_" + weapon + ".obj");
        files.push_back(s + "soldier_" + weapon + "_texture.png");
    }
    else
    {
        const std::string t = "Resources/tanks/bots/tank/tank_";
        for (const char *part : {"body.obj", "head.obj", "texture.png"})
            files.push_back(t + part);
    }
    return files;
}

std::vector<std::string> all()
{
    std::vector<std::string> paths;
    // Appends without looking for repeats; the pass at the end removes them, so sections may
    // overlap freely.
    auto add = [&](const std::string &p) { paths.push_back(p); };

    // Engine: shaders and the fallback texture.
    for (const char *shader : {"basic", "basic_vc", "alphacolour", "phong", "phongenv"})
        add(std::string("Resources/Shaders/") + shader + ".fx");
    add("Resources/Textures/white.png");
    add("Resources/common/fonts/PressStartK.png");
    add("Resources/common/fonts/PressStartK.data");

    // Types overlap here: "doublefries" yields the same four paths as "fries", and "miniche"
    // repeats soldier_body.obj. The ten types give 49 paths, 39 of them distinct.
    for (const char *type : kCharacterTypes)
        for (const std::string &f : characterFiles(type))
            add(f);

    // Effects, pickups, levels.
    for (const char *fx :
         {"fx_impact_texture.png", "fx_character_highlight_texture.png", "fx_character_shooting_texture.png"})
        add(std::string("Resources/common/fx/") + fx);
    for (const char *stem : {"fx_weapon_muzzleflash", "fx_weapon_bullet"})
    {
        add(std::string("Resources/common/fx/") + stem + ".obj");
        add(std::string("Resources/common/fx/") + stem + "_texture.png");
    }
    // Only the bullet has a glow texture, so it stays outside the loop above.
    add(std::string("Resources/common/fx/fx_weapon_bullet") + "_glow_texture.png");
    add(std::string("Resources/common/pickups/") + "healthpack" + ".obj");
    add(std::string("Resources/common/pickups/") + "healthpack" + "_diffuse.png");
    add(std::string("Resources/common/levels/level_") + "particles.obj");
    add(std::string("Resources/common/levels/level_") + "particles_diffuse.png");
    add(std::string("Resources/common/levels/") + "barbedwire.obj");
    add(std::string("Resources/common/levels/") + "barbedwire_diffuse.png");

    // Sounds: the effects, and each theme's two music loops.
    for (const char *sound : {"shot_cannon", "shot_gun", "shot_bazooka", "shot_blaster", "hit", "impact", "healthpack",
                              "knockout", "versus", "fight", "win", "lose", "tap"})
        add(std::string("Resources/common/sounds/sfx_") + sound + ".ogg");

    // Five files per theme; "tanks" gives, for example,
    // Resources/tanks/levels/level_tanks_texture.png.
    for (const char *theme : kThemes)
    {
        const std::string t = theme;
        add("Resources/" + t + "/sounds/music_menu.ogg");
        add("Resources/" + t + "/sounds/music_match.ogg");
        add("Resources/" + t + "/levels/level_" + t + "_texture.png");
        add("Resources/" + t + "/uimenu/ui_" + t + "_background.png");
        add("Resources/" + t + "/uimenu/ui_" + t + "_helpscreen.png");
    }

    // HUD.
    for (const char *hud : {"ui_health_icon.png", "ui_health_bar.png", "ui_health_bar_energy.png", "ui_fire_icon.png",
                            "ui_fire_charge.png", "ui_win.png", "ui_lose.png", "ui_fight.png"})
        add(std::string("Resources/common/uigame/") + hud);

    // Menus, versus splash, leaderboards.
    for (const char *menu :
         {"ui_back.png", "ui_info.png", "ui_sidebackground.png", "ui_practice.png", "ui_leaderboards.png",
          "ui_help.png", "ui_settings.png", "ui_arrow.png", "ui_button_1vs1.png", "ui_button_battleroyale.png",
          "ui_vs_whitestripe.png", "ui_vs_bluestripe.png", "ui_vs_redstripe.png", "ui_vs.png",
          "ui_leaderboards_daily.png", "ui_leaderboards_weekly.png", "ui_leaderboards_alltime.png"})
        add(std::string("Resources/common/uimenu/") + menu);
    for (const char *picture :
         {"Resources/androids/uimenu/ui_iBot_cropped.png", "Resources/androids/uimenu/ui_aBot_cropped.png",
          "Resources/dedaduz/uimenu/ui_burger_cropped.png", "Resources/dedaduz/uimenu/ui_fries_cropped.png",
          "Resources/tanks/uimenu/ui_soldier_cropped.png", "Resources/tanks/uimenu/ui_tank_cropped.png"})
        add(picture);
    // Platform icons: the leaderboards lower-case the device name (the whole path, in fact), so
    // the files are named in lower case.
    for (std::string device : {"Windows", "Linux", "Mac", "Android", "iOS"})
    {
        // The loop variable is a copy, so it can be changed in place: "iOS" becomes
        // icon_platform_ios.png. The unsigned char parameter matters because std::tolower is
        // undefined for negative values other than EOF.
        std::transform(device.begin(), device.end(), device.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        add("Resources/common/uimenu/icon_platform_" + device + ".png");
    }

    // Profile placeholders and sign-in icons.
    for (const char *face : {"derp", "f7u12", "girl", "grandma", "happy", "poker", "rich", "troll"})
        add(std::string("Resources/social/profile_") + face + ".png");
    for (const char *icon : {"icon_facebook.png", "icon_twitter.png", "icon_googleplus.png"})
        add(std::string("Resources/social/") + icon);

    std::vector<std::string> unique;
    // insert reports true only for a path not met before. The set merely remembers; returning it
    // instead would sort the list and lose the order built above.
    std::set<std::string> seen;
    for (const std::string &p : paths)
        if (seen.insert(p).second)
            unique.push_back(p);
    return unique;
}

} // namespace ResourcePaths
