# Independent reference of world generation, written from the rules text;
# the expected cities and forts in world_generation_test.cpp come from it.
from seeded_random_reference import R

NAMES = ["Marina", "Captain Rook", "Old Salt", "Nerissa", "Brine Baron", "Tidecaller", "Gale",
         "Morwen", "Captain Vex", "Saltbeard", "Coralie", "Deepwatch", "Ondine", "Barnacle Bess",
         "Stormy", "Kai", "Wavebreaker", "Pearl Hunter", "Ishmael", "Undertow", "Captain Mako",
         "Lorelei", "Riptide", "Flotsam", "Jetsam", "Skerry", "Admiral Tusk", "Seafoam"]
LIGHTHOUSE, WHIRLPOOL, MORTAR = 4, 5, 7

GROUPS = [
    (0, [(1, 4), (2, 5), (3, 4), (1, 3)], 1, 2, 4),
    (1, [(7, 0), (8, 0), (9, 0), (9, 1), (9, 2), (7, 2), (7, 1), (7, 3)], 1, 2, 5),
    (2, [(9, 6), (10, 6), (11, 6), (11, 5), (11, 4), (10, 4), (9, 4), (8, 6), (8, 4)], 2, 3, 6),
    (-1, [(0, 0), (4, 7), (6, 5), (11, 1), (3, 1)], 1, 1, 2),
]

def take(rng, free):
    k = rng.below(len(free))
    return free.pop(k)

def world_cities():
    rng = R(20261211)
    cities = []
    for clan, plots, lo, hi, mint in GROUPS:
        for (px, py) in plots:
            name = NAMES[len(cities) % 28]
            hq = rng.between(lo, hi + 1)
            c = rng.between(mint, 9)
            free = list(range(8))
            st = [-1] * 8; sl = [0] * 8
            for _ in range(c):
                slot = take(rng, free)
                r = rng.below(10)
                st[slot] = rng.below(3) if r < 7 else (LIGHTHOUSE if r < 9 else WHIRLPOOL)
                sl[slot] = rng.between(lo, hi + 1)
            cities.append((name, clan, px, py, hq, st, sl))
    return cities

def regional_city(px, py, hq, towers, level):
    rng = R(px * 97 + py * 13)
    free = list(range(8)); st = [-1] * 8; sl = [0] * 8
    for _ in range(towers):
        slot = take(rng, free)
        r = rng.below(10)
        if r < 6: t = rng.below(3)
        elif r < 8: t = MORTAR
        elif r == 8: t = LIGHTHOUSE
        else: t = WHIRLPOOL
        st[slot] = t; sl[slot] = level
    return hq, st, sl

def pirate_fort(level, seed):
    rng = R(seed)
    hq = min(max(int(level / 2), 0), 2) + 1
    count = 0 if level + 3 < 1 else min(level + 3, 8)
    tl = min(max(int((level - 1) / 2), 0), 2) + 1
    free = list(range(8)); st = [-1] * 8; sl = [0] * 8
    for _ in range(count):
        slot = take(rng, free)
        r = rng.below(10)
        st[slot] = MORTAR if r >= 8 else rng.below(3)
        sl[slot] = tl
    return hq, st, sl

if __name__ == '__main__':
    for i, c in enumerate(world_cities()):
        print(i, c)
    print('regional (13,1)', regional_city(13, 1, 2, 6, 2))
    print('regional (11,11)', regional_city(11, 11, 3, 8, 3))
    print('fort 1 at (2,7)', pirate_fort(1, 7 + 31 * 2))
    print('fort 8 at (10,9)', pirate_fort(8, 9 + 31 * 10))
    print('fort 4 seed 5', pirate_fort(4, 5))
