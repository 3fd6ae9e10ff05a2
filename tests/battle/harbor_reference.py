# Independent reference of the harbour layout rules, written from the rules
# text; the expected layouts in harbor_test.cpp come from running this.
import os, struct, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'world'))
from seeded_random_reference import R

W, H = 15, 9
BLOCK = [(x, y) for y in range(3, 6) for x in range(6, 9)]
GATES = [(0, 4), (14, 4), (7, 0), (7, 8)]
RESERVED = set(BLOCK) | set(GATES) | {(1, 4), (13, 4), (7, 1), (7, 7)}
DIRS = [(1, 0), (0, 1), (0, -1), (-1, 0)]
REEF = 3

def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def inside(c): return 0 <= c[0] < W and 0 <= c[1] < H

def distances(pieces, diving, extra=None, extra_reef=False):
    wall = set()
    for (x, y, t, l) in pieces:
        if not (diving and t == REEF): wall.add((x, y))
    if extra is not None and not (extra_reef and diving): wall.add(extra)
    wall |= set(BLOCK)
    d = {(x, y): -1 for x in range(W) for y in range(H)}
    q = []
    for (x, y) in BLOCK:
        for (dx, dy) in DIRS:
            n = (x + dx, y + dy)
            if inside(n) and n not in wall and d[n] == -1:
                d[n] = 0; q.append(n)
    i = 0
    while i < len(q):
        c = q[i]; i += 1
        for (dx, dy) in DIRS:
            n = (c[0] + dx, c[1] + dy)
            if inside(n) and n not in wall and d[n] == -1:
                d[n] = d[c] + 1; q.append(n)
    return d

def leaves_a_way(pieces, cell, reef):
    s = distances(pieces, False, cell, reef); v = distances(pieces, True, cell, reef)
    return all(s[g] >= 0 and v[g] >= 0 for g in GATES)

def path(d, start):
    if d.get(start, -1) < 0: return []
    out = [start]; cur = start
    for _ in range(135):
        if d[cur] < 1: break
        best = d[cur]; nxt = None
        for (dx, dy) in DIRS:
            n = (cur[0] + dx, cur[1] + dy)
            if inside(n) and 0 <= d[n] < best:
                best = d[n]; nxt = n
        if nxt is None: break
        out.append(nxt); cur = nxt
    return out

def region_at(px, py):
    rects = [(12, 0, 6, 8), (0, 8, 9, 4), (9, 8, 9, 4)]
    for r in (3, 2, 1):
        x, y, w, h = rects[r - 1]
        if x <= px < x + w and y <= py < y + h: return r
    return 0

def generate(cid, hq, pirate, region):
    seed = (cid * 7919 + hq * 104729 + (31 if pirate else 0)) & 0xffffffff
    if seed >= 2**31: seed -= 2**32
    rng = R(seed)
    h = min(max(hq, 1), 3)
    draw = rng.sample()
    fill = f32(f32((f32(0.2) if pirate else 0.0) + f32(f32(0.4) + f32(f32(0.12) * region))) + f32(f32(0.2) * f32(draw)))
    fill = min(max(fill, 0.0), 1.0)
    target = round(f32(fill * (h * 6 + 4)))
    towers = h + (2 if pirate else 1) + (1 if region > 1 else 0)
    level = min(max((1 if hq > 2 else 0) + (2 if pirate else 1) + region // 2, 1), 3)
    layout = []
    for _ in range(300):
        if len(layout) >= target: break
        x = rng.below(15); y = rng.below(9); d = rng.below(2); n = rng.below(3)
        step = (1, 0) if d == 0 else (0, 1)
        c = (x, y)
        for _ in range(n + 2):
            taken = any((p[0], p[1]) == c for p in layout)
            if len(layout) >= target or not inside(c) or c in RESERVED or taken or not leaves_a_way(layout, c, True): break
            layout.append((c[0], c[1], REEF, 1))
            c = (c[0] + step[0], c[1] + step[1])
    surface = distances(layout, False); dive = distances(layout, True)
    cells = set()
    for g in GATES:
        cells |= set(path(surface, g)); cells |= set(path(dive, g))
    for _ in range(towers):
        best = None; bs = -1.0
        for x in range(W):
            for y in range(H):
                c = (x, y)
                if c in RESERVED or any((p[0], p[1]) == c for p in layout) or c in cells: continue
                near = sum(1 for (px, py) in cells if (px - x) ** 2 + (py - y) ** 2 <= 6)
                score = near + 2 * rng.sample()
                if score > bs and leaves_a_way(layout, c, False):
                    bs = score; best = c
        if best is None: break
        t = rng.below(10)
        kind = 0 if t <= 2 else 1 if t <= 5 else 2 if t <= 8 else (7 if (region > 0 or pirate) else 0)
        layout.append((best[0], best[1], kind, level))
    return layout

if __name__ == '__main__':
    for args in [(0, 1, False, 0), (12, 2, False, 0), (29, 3, False, 1), (-1, 3, True, 3), (-1, 1, True, 0), (5, 2, False, 2)]:
        lay = generate(*args)
        print(args, len(lay))
        print('{' + ', '.join('{%d, %d, %d, %d}' % p for p in lay) + '}')
