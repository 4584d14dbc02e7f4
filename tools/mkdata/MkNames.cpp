#include "tools/mkdata/MkNames.h"

namespace {
struct Named {
    const char *name;
    const char *mark;
};

// House types. 2, 10, 19 and 20 make military wares to order; 3, 4, 5 are the coal, iron
// and gold mines; 8 works fields, 28 vineyards; 9 fells trees; 11 stores; 12 and 16 keep
// animals in pens; 13 trains units; 14 cuts stone; 17 shoots; 21 trains soldiers; 27 feeds.
const Named HouseTable[MkNames::HouseTypes] = {
    {"Sawmill", "Sw"},    {"Iron Smelter", "IS"},  {"Weaponsmith", "Ws"}, {"Coal Mine", "CM"},
    {"Iron Mine", "IM"},  {"Gold Mine", "GM"},     {"Town Hall", "TH"},   {"Bakery", "Bk"},
    {"Farm", "Fa"},       {"Woodcutter", "Wc"},    {"Armourer", "Ar"},    {"Storehouse", "St"},
    {"Stable", "Sb"},     {"School", "Sc"},        {"Quarry", "Qu"},      {"Gold Smelter", "GS"},
    {"Pig Farm", "PF"},   {"Lookout Tower", "LT"}, {"Manor", "Mn"},       {"Bowyer", "Bw"},
    {"Woodworker", "Ww"}, {"Barracks", "Ba"},      {"Mill", "Mi"},        {"Wall Tower", "WT"},
    {"Butcher", "Bu"},    {"Tannery", "Tn"},       {"Gatehouse", "Gh"},   {"Inn", "In"},
    {"Winery", "Wn"},
};

// Wares. 1 and 2 build houses; 7 pays for training at the school; 8, 10 and 13 are the
// three foods of the inn; 16..26 are the military wares that the barracks keeps. Each ware
// below 16 is made by the house type that the computer players build when they lack it
// (C_CENTRAL_HOUSE_WARE_SUPPLEMENT): iron ore by the iron mine, gold ore by the gold mine,
// wine by the winery, bread by the bakery, sausages by the butcher, leather by the tannery,
// pigs and hides by the pig farm.
const Named WareTable[MkNames::Wares] = {
    {"Logs", "Lg"},          {"Stone", "S"},        {"Boards", "Bd"},         {"Iron Ore", "Io"},
    {"Gold Ore", "Go"},      {"Coal", "C"},         {"Iron", "Fe"},           {"Gold", "Au"},
    {"Wine", "Wi"},          {"Grain", "Gr"},       {"Bread", "Br"},          {"Flour", "Fl"},
    {"Leather", "Le"},       {"Sausages", "Sa"},    {"Pigs", "Pg"},           {"Hides", "Hi"},
    {"Wooden Shield", "WS"}, {"Iron Shield", "IS"}, {"Leather Armour", "LA"}, {"Mail Armour", "MA"},
    {"Axe", "Ax"},           {"Sword", "Sd"},       {"Lance", "Ln"},          {"Pike", "Pk"},
    {"Bow", "Bo"},           {"Crossbow", "Cb"},    {"Saddle", "Sl"},
};

// Unit types. 0 carries, 9 builds, 13 is trained into soldiers 14..23 at the barracks;
// 14, 15, 16, 23 fight on foot, 19 and 20 with long weapons, 17 and 18 shoot, 21 and 22
// ride; 24..34 are animals.
const Named UnitTable[MkNames::UnitTypes] = {
    {"Serf", "Se"},        {"Woodcutter", "Wc"},  {"Smith", "Sm"},   {"Miner", "Mi"},       {"Farmer", "Fa"},
    {"Miller", "Ml"},      {"Baker", "Bk"},       {"Butcher", "Bu"}, {"Carpenter", "Ca"},   {"Builder", "Bl"},
    {"Stonecutter", "Sc"}, {"Smelter", "Sl"},     {"Herder", "He"},  {"Recruit", "Re"},     {"Militia", "Mt"},
    {"Axe Fighter", "AF"}, {"Swordsman", "SM"},   {"Bowman", "BM"},  {"Crossbowman", "CB"}, {"Lancer", "La"},
    {"Pikeman", "PM"},     {"Scout Rider", "SR"}, {"Knight", "Kn"},  {"Veteran", "Ve"},     {"Deer", "De"},
    {"Boar", "Bo"},        {"Wolf", "Wo"},        {"Hare", "Ha"},    {"Fox", "Fx"},         {"Bear", "Be"},
    {"Duck", "Du"},        {"Swan", "Sn"},        {"Fish", "Fi"},    {"Stag", "Sg"},        {"Crow", "Cr"},
};

const char *const Descriptions[MkNames::UnitTypes] = {
    "Serfs carry wares along the roads from house to house and bring food to soldiers in "
    "the field.",
    "The woodcutter fells grown trees for logs and plants young ones in their place.",
    "The smith forges weapons and armour from iron and coal.",
    "Miners dig coal, iron ore and gold ore out of the mountains.",
    "The farmer sows and harvests grain on fields and tends the vines of the vineyards.",
    "The miller grinds grain into flour.",
    "The baker bakes bread from flour.",
    "The butcher makes sausages from pigs and tans the pigs' hides into leather at the tannery.",
    "The carpenter saws logs into boards and makes wooden weapons.",
    "Builders lay roads, fence fields and vineyards, level the ground and raise houses.",
    "The stonecutter breaks stone from the rocks near the quarry.",
    "The smelter turns ore and coal into iron and gold.",
    "The herder raises animals in the pens of stables and pig farms.",
    "Recruits wait in the barracks until they are armed and trained as soldiers.",
    "Militia fight with simple axes and nothing to protect them.",
    "Axe fighters carry an axe, a wooden shield and leather armour.",
    "Swordsmen fight with sword, iron shield and mail armour.",
    "Bowmen shoot from a distance and wear leather armour.",
    "Crossbowmen shoot far and hard and wear mail armour.",
    "Lancers hold the enemy off with their long lances.",
    "Pikemen stand firm against riders.",
    "Scout riders are quick and lightly armed.",
    "Knights ride in full armour and strike hard.",
    "Veterans are seasoned knights of many battles.",
    "A deer of the forests.",
    "A wild boar.",
    "A wolf of the hills.",
    "A hare of the meadows.",
    "A fox.",
    "A brown bear.",
    "A duck on the water.",
    "A swan on the water.",
    "Fish in the water.",
    "A stag of the forests.",
    "A crow.",
};
} // namespace

namespace MkNames {
const char *House(u32 type) { return type < HouseTypes ? HouseTable[type].name : ""; }
const char *Ware(u32 ware) { return ware < Wares ? WareTable[ware].name : ""; }
const char *Unit(u32 type) { return type < UnitTypes ? UnitTable[type].name : ""; }
const char *HouseMark(u32 type) { return type < HouseTypes ? HouseTable[type].mark : ""; }
const char *WareMark(u32 ware) { return ware < Wares ? WareTable[ware].mark : ""; }
const char *UnitMark(u32 type) { return type < UnitTypes ? UnitTable[type].mark : ""; }
const char *UnitDescription(u32 type) { return type < UnitTypes ? Descriptions[type] : ""; }
} // namespace MkNames
