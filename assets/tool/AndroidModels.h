// The androids theme's robots: iBot (a walking handset whose screen is its face), aBot (a
// chunky orange worker with a gauge screen), both with two arm cannons, and weBot (a spider
// walker with a globe on its back and a bazooka slung underneath).
#pragma once

class AssetWriter;

namespace AndroidModels
{
void generate(AssetWriter &out);
}
