#include "app/hints.h"

namespace qv {

// The fourteen hints, by id.
const std::array<Hints::Hint, Hints::HintCount> Hints::All = {{
    {.id = "leviathan", .icon = "boss_leviathan", .title = "The Leviathan",
     .text = "A sea monster no captain can beat alone. Rally your clan to slay it: everyone in the clan gets a share, and you "
             "earn a permanent gold trophy."},
    {.id = "island", .icon = "island_treasure", .title = "Treasure islands",
     .text = "Send ships to search the island. They all come back with gold and Pearls. Islands restock after a while."},
    {.id = "hideout", .icon = "icon_pirate", .title = "Pirate hideouts",
     .text = "Burn a hideout for DOUBLE loot. The pirates rebuild later, a little stronger."},
    {.id = "reset", .icon = "spell_reset1", .title = "Tide spells",
     .text = "Want to farm this again now? Tide spells reset beaten places. You get a free Minor Tide every day and a free "
             "Greater Tide every week."},
    {.id = "spoils", .icon = "icon_chest", .title = "Clan spoils",
     .text = "When clanmates win, you get a share too. Tap the treasure bubble over your clan's Catch to collect it."},
    {.id = "pirates", .icon = "icon_pirate", .title = "Pirate raids",
     .text = "Pirates attack your city now and then. Any that get past your clan's towers sail into your harbor. Build reefs "
             "and towers there (City > Harbor) to sink them for a bounty before they reach your Fortress."},
    {.id = "shop", .icon = "icon_pearl", .title = "The shop",
     .text = "Everything here can also be earned by playing. Pearls you buy fill your Treasure Trove for extra free gifts as "
             "a thank-you."},
    {.id = "vacation", .icon = "icon_home", .title = "Vacation mode",
     .text = "Going away? Vacation protects your city for up to 2 weeks. It starts 24 hours after you set it, and your "
             "towers rest while you're gone."},
    {.id = "power", .icon = "icon_shield", .title = "Power",
     .text = "Power shows how strong a captain is, mostly from gold income. New captains are protected for 14 days from "
             "anyone much stronger."},
    {.id = "event", .icon = "icon_ev_treasure", .title = "Weekly sea events",
     .text = "Every week the sea changes. Play to earn event points: reach milestones for free rewards, or spend points in "
             "the event shop. Points reset each Monday."},
    {.id = "relic", .icon = "icon_codex", .title = "The Sea Codex",
     .text = "You found a sunken relic! Collect all 4 relics of a set for a permanent bonus. Tap Codex at the top to see "
             "them all and where they're found."},
    {.id = "regions", .icon = "icon_lock", .title = "Uncharted waters",
     .text = "The ocean has four regions. Raise your Captain level to chart new ones: the Coral Labyrinth at level 12, "
             "Frostbite Reach at 25 and the Abyssal Trench at 40. Farther seas pay more."},
    {.id = "monster", .icon = "boss_colossus", .title = "Region monsters",
     .text = "Every region has its own sea monster. Each one fears one kind of ship (double damage) and shrugs off another. "
             "Rally with the right ships, and collect its relic set!"},
    {.id = "newcaptain", .icon = "icon_shield", .title = "You're protected",
     .text = "For your first 14 days, much stronger captains can't attack you. Use the time to build up your city!"},
}};

}  // namespace qv
