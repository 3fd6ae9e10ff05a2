# Independent reference of the fourteen sound-effect recipes and the two songs,
# written from the rules text (not from the game's code). It prints the
# expected samples pasted into sound_test.cpp and composer_test.cpp:
#   python3 tests/audio/audio_reference.py
# The effects are single precision: every operation is rounded to float in
# the order the recipe writes it (F below). The songs are double precision,
# each note's sample narrowed to float as it is added. Pure Python, no
# packages: the songs take a minute or so.
import math
import os
import struct
import sys
from array import array

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'world'))
from seeded_random_reference import R  # noqa: E402


def F(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def fsin(x): return F(math.sin(x))
def fexp(x): return F(math.exp(x))
def fexp2(x): return F(2.0 ** x)


TWO_PI = F(6.2831855)
PI = F(3.1415927)
RATE = 44100.0


def c(x):  # a float literal of a recipe
    return F(x)


def T(i):  # time of sample i, seconds
    return F(F(i) / RATE)


def length(seconds):
    return int(F(F(seconds) * RATE))


def saw(x):
    return F(F(2.0 * F(x - math.floor(x))) - 1.0)


def noise(rng):
    return F(2.0 * rng.sample() - 1.0)


def lowpass(y, x, k):
    return F(y + F(F(x - y) * k))


def cannon(rng):
    out = []
    phase = ln = 0.0
    for i in range(length(0.45)):
        t = T(i)
        n = noise(rng)
        f = F(c(40) + F(c(90) * fexp(F(c(-6) * t))))
        phase = F(phase + F(F(TWO_PI * f) / RATE))
        ln = lowpass(ln, n, c(0.08))
        out.append(F(F(fexp(F(c(-9) * t)) * F(F(c(0.8) * fsin(phase)) + F(c(1.6) * ln))) * c(0.6)))
    return out


def harpoon(rng):
    out = []
    phase = 0.0
    for i in range(length(0.2)):
        t = T(i)
        n = noise(rng)
        f = F(c(250) + F(c(1200) * fexp(F(c(-14) * t))))
        phase = F(phase + F(F(TWO_PI * f) / RATE))
        click = F(F(fexp(F(c(-40) * t)) * c(0.25)) * n)
        out.append(F(F(fexp(F(c(-18) * t)) * F(F(c(0.5) * fsin(phase)) + click)) * c(0.5)))
    return out


def bell():
    ratios = [c(1), c(2), c(2.76), c(5.4)]
    amps = [c(1), c(0.45), c(0.3), c(0.15)]
    out = []
    for i in range(length(1.1)):
        t = T(i)
        s = 0.0
        for j in range(4):
            decay = fexp(F(F(-(2 * j + 3)) * t))
            tone = fsin(F(F(F(TWO_PI * c(1046)) * ratios[j]) * t))
            s = F(s + F(F(decay * tone) * amps[j]))
        out.append(F(F(min(1.0, F(c(200) * t)) * s) * c(0.22)))
    return out


def sink(rng):
    out = []
    phase = a = b = 0.0
    for i in range(length(0.5)):
        t = T(i)
        n = noise(rng)
        f = F(c(90) + F(c(420) * fexp(F(c(-5) * t))))
        phase = F(phase + F(F(TWO_PI * f) / RATE))
        a = lowpass(a, n, c(0.3))
        b = lowpass(b, a, c(0.05))
        tone = F(F(fexp(F(c(-6) * t)) * fsin(phase)) * c(0.45))
        rumble = F(F(fexp(F(c(-7) * t)) * F(a - b)) * c(0.8))
        out.append(F(tone + rumble))
    return out


def hit(rng):
    out = []
    phase = ln = 0.0
    for i in range(length(0.35)):
        t = T(i)
        n = noise(rng)
        f = F(c(45) + F(c(140) * fexp(F(c(-8) * t))))
        phase = F(phase + F(F(TWO_PI * f) / RATE))
        ln = lowpass(ln, n, c(0.1))
        out.append(F(F(F(fexp(F(c(-10) * t)) * fsin(phase)) * c(0.8)) + F(F(fexp(F(c(-20) * t)) * ln) * c(0.3))))
    return out


def roar(rng):
    out = []
    cyc = s = m = 0.0
    for i in range(length(1.4)):
        t = T(i)
        n = noise(rng)
        w = fsin(F(F(c(10) * PI) * t))
        cyc = F(cyc + F(F(c(75) + F(c(8) * w)) / RATE))
        s = lowpass(s, saw(cyc), c(0.05))
        m = lowpass(m, n, c(0.1))
        rise = min(1.0, F(c(4) * t))
        decay = fexp(F(c(-2.5) * max(0.0, F(t - c(0.3)))))
        out.append(F(F(F(rise * decay) * F(F(c(1.2) * s) + F(c(0.5) * m))) * c(0.6)))
    return out


def click():
    out = []
    for i in range(length(0.04)):
        t = T(i)
        out.append(F(F(fsin(F(F(TWO_PI * c(1400)) * t)) * F(1.0 - F(t / c(0.04)))) * c(0.3)))
    return out


def upgrade():
    out = []
    for i in range(length(0.4)):
        t = T(i)
        if t < c(0.12):
            f, decay = c(660), fexp(F(c(-9) * t))
        else:
            f, decay = c(990), fexp(F(c(-9) * F(t - c(0.12))))
        out.append(F(F(fsin(F(F(TWO_PI * f) * t)) * decay) * c(0.35)))
    return out


def coin():
    out = []
    for i in range(length(0.3)):
        t = T(i)
        a = F(fsin(F(F(TWO_PI * c(1975)) * t)) * fexp(F(c(-60) * t))) if t < c(0.05) else 0.0
        u = F(t - c(0.05))
        b = 0.0
        if u >= 0.0:
            b = F(fexp(F(c(-14) * u)) * F(fsin(F(F(TWO_PI * c(2637)) * u)) + F(c(0.4) * fsin(F(F(TWO_PI * c(5274)) * u)))))
        out.append(F(F(min(1.0, F(c(800) * t)) * F(a + b)) * c(0.22)))
    return out


def pearl():
    notes = [c(1046.5022), c(1318.5103), c(1567.9818)]
    out = []
    for i in range(length(0.7)):
        t = T(i)
        s = 0.0
        for j in range(3):
            u = F(t - F(c(0.06) * j))
            if u < 0.0:
                continue
            v = fsin(F(F(TWO_PI * c(7)) * u))
            w = F(TWO_PI * notes[j])
            tone = F(fsin(F(F(u * F(1.0 + F(c(0.004) * v))) * w)) + F(c(0.3) * fsin(F(u * F(c(3) * w)))))
            s = F(s + F(F(fexp(F(c(-6) * u)) * min(1.0, F(c(300) * u))) * tone))
        out.append(F(s * c(0.14)))
    return out


def brass(d, midi, start, length_s, volume):
    start, length_s, volume = c(start), c(length_s), c(volume)
    f = F(c(440) * fexp2(F(F(midi - 69) / c(12))))
    at = int(F(start * RATE))
    run = int(F(F(length_s + c(0.25)) * RATE))
    cyc = y = 0.0
    for k in range(run):
        if at + k >= len(d):
            break
        t = T(k)
        v = fsin(F(F(TWO_PI * c(5.5)) * t))
        attack = min(1.0, F(t / c(0.02)))
        bright = min(1.0, max(0.0, F(c(12) * t)))
        if t < length_s:
            env = F(1.0 - F(F(c(0.25) * t) / length_s))
        else:
            env = F(c(0.75) * fexp(F(c(-14) * F(t - length_s))))
        cyc = F(cyc + F(F(f * F(1.0 + F(c(0.003) * v))) / RATE))
        y = lowpass(y, saw(cyc), F(c(0.08) + F(c(0.17) * bright)))
        d[at + k] = F(d[at + k] + F(F(F(y * attack) * env) * volume))


def fanfare():
    d = [0.0] * length(1.6)
    for note in [(67, 0, 0.12, 0.22), (72, 0.14, 0.12, 0.22), (76, 0.28, 0.12, 0.22),
                 (79, 0.42, 0.85, 0.24), (72, 0.42, 0.85, 0.12), (76, 0.42, 0.85, 0.12)]:
        brass(d, *note)
    return d


def defeat():
    d = [0.0] * length(1.7)
    for note in [(67, 0, 0.3, 0.2), (63, 0.35, 0.3, 0.2), (60, 0.7, 0.75, 0.2), (55, 0.7, 0.75, 0.1)]:
        brass(d, *note)
    return d


def whoosh(rng):
    out = []
    a = b = 0.0
    for i in range(length(0.6)):
        t = T(i)
        s = fsin(F(F(PI * t) / c(0.6)))
        k = F(c(0.02) + F(c(0.23) * min(1.0, max(0.0, s))))
        n = noise(rng)
        a = lowpass(a, n, k)
        b = F(b + F(F(k * F(a - b)) * c(0.3)))
        out.append(F(F(s * F(a - b)) * c(0.7)))
    return out


def chest():
    d = [0.0] * length(1.0)
    cyc = cf = 0.0
    for i in range(min(12348, len(d))):
        t = T(i)
        w = fsin(F(F(TWO_PI * c(30)) * t))
        cyc = F(cyc + F(F(F(c(110) + F(c(40) * t)) + F(c(12) * w)) / RATE))
        cf = lowpass(cf, saw(cyc), c(0.15))
        d[i] = F(d[i] + F(F(fsin(F(F(PI * t) / c(0.28))) * cf) * c(0.25)))
    chime = R(3)
    for k, step in enumerate([0, 4, 7, 12, 7, 12, 16]):
        r = F(chime.sample())
        f = F(c(440) * fexp2(F(F(step + 15) / c(12))))
        at = int(F(F(F(c(0.25) + F(c(0.07) * k)) + F(c(0.03) * r)) * RATE))
        for m in range(15435):
            if at + m >= len(d):
                break
            u = T(m)
            add = F(F(F(fexp(F(c(-12) * u)) * fsin(F(F(TWO_PI * f) * u))) * min(1.0, F(c(400) * u))) * c(0.1))
            d[at + m] = F(d[at + m] + add)
    return d


def effects():
    rng = R(7)  # the noise of every effect, drawn in Sfx order
    made = {}
    made['Cannon'] = cannon(rng)
    made['Harpoon'] = harpoon(rng)
    made['Bell'] = bell()
    made['Sink'] = sink(rng)
    made['Hit'] = hit(rng)
    made['Roar'] = roar(rng)
    made['Click'] = click()
    made['Upgrade'] = upgrade()
    made['Coin'] = coin()
    made['Pearl'] = pearl()
    made['Fanfare'] = fanfare()
    made['Defeat'] = defeat()
    made['Whoosh'] = whoosh(rng)
    made['Chest'] = chest()
    return made


# ---- Songs (double precision) -------------------------------------------

SONG_TWO_PI = 6.283185307179586


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def release(t, held, r):
    return 1.0 if t < held else max(0.0, 1.0 - (t - held) / r)


class Song:
    def __init__(self, rate, seconds, tail):
        self.rate = rate
        self.length = int(rate * seconds)
        self.buf = array('f', [0.0]) * (self.length + int(rate * tail))
        self.sea = None
        self.rng = R(11)

    def rnd(self):
        return 2.0 * self.rng.sample() - 1.0

    def add_note(self, start, values):
        # Each sample narrowed to float, then added in float.
        at = int(self.rate * start)
        narrowed = array('f', values)
        buf = self.buf
        for i, v in enumerate(narrowed):
            j = at + i
            if 0 <= j < len(buf):
                buf[j] = buf[j] + v

    def pad(self, midi, start, held, vol):
        w = SONG_TWO_PI * freq(midi)
        n = int((held + 1.2) * self.rate)
        vals = []
        for i in range(n):
            t = i / self.rate
            tone = math.sin(0.9985 * w * t) + math.sin(1.0015 * w * t) + 0.3 * math.sin(2 * w * t)
            vals.append(tone * min(1.0, t / 0.6) * release(t, held, 1.2) * vol)
        self.add_note(start, vals)

    def pluck(self, midi, start, vol):
        w = SONG_TWO_PI * freq(midi)
        vals = []
        for i in range(int(self.rate * 1.4)):
            t = i / self.rate
            tone = math.sin(w * t) + 0.35 * math.exp(-6 * t) * math.sin(2 * w * t) + 0.15 * math.exp(-10 * t) * math.sin(3 * w * t)
            vals.append(math.exp(-3.2 * t) * tone * min(1.0, 300 * t) * vol)
        self.add_note(start, vals)

    def bass(self, midi, start, held, vol):
        w = SONG_TWO_PI * freq(midi)
        vals = []
        for i in range(int((held + 0.3) * self.rate)):
            t = i / self.rate
            tone = math.sin(w * t) + 0.3 * math.sin(2 * w * t)
            vals.append(tone * math.exp(-1.2 * t) * min(1.0, 80 * t) * release(t, held, 0.3) * vol)
        self.add_note(start, vals)

    def flute(self, midi, start, held, vol):
        f = freq(midi)
        cyc = b = 0.0
        vals = []
        for i in range(int((held + 0.25) * self.rate)):
            t = i / self.rate
            x = self.rnd()
            depth = 0.006 * min(1.0, 2 * t)
            cyc += f * (1 + depth * math.sin(10 * math.pi * t)) / self.rate
            b += (x - b) * 0.2
            tone = math.sin(SONG_TWO_PI * cyc) + 0.2 * math.sin(2 * SONG_TWO_PI * cyc) + 0.08 * b
            hold = 1.0 if t < held else max(0.0, 1 - 4 * (t - held))
            vals.append(tone * min(1.0, t / 0.08) * hold * vol)
        self.add_note(start, vals)

    def saw_note(self, midi, start, held, vol, bright, vibrato):
        f = freq(midi)
        cyc = a = b = 0.0
        vals = []
        for i in range(int((held + 0.12) * self.rate)):
            t = i / self.rate
            if vibrato:
                cyc += f * (1 + 0.005 * min(1.0, 3 * t) * math.sin(SONG_TWO_PI * 5.5 * t)) / self.rate
                k = 1.0
            else:
                cyc += f / self.rate
                k = 0.6 + 0.4 * math.exp(-20 * t)
            s = 2 * (cyc - math.floor(cyc)) - 1
            a += (s - a) * (k * bright)
            b += (a - b) * (k * bright)
            vals.append(b * min(1.0, t / 0.01) * release(t, held, 0.12) * vol)
        self.add_note(start, vals)

    def kick(self, start, vol):
        cyc = 0.0
        vals = []
        for i in range(int(self.rate * 0.35)):
            t = i / self.rate
            cyc += (45 + 90 * math.exp(-25 * t)) / self.rate
            vals.append(math.exp(-9 * t) * math.sin(SONG_TWO_PI * cyc) * vol)
        self.add_note(start, vals)

    def snare(self, start, vol):
        low = 0.0
        vals = []
        for i in range(int(self.rate * 0.2)):
            t = i / self.rate
            x = self.rnd()
            low += (x - low) * 0.3
            vals.append(math.exp(-22 * t) * (0.5 * math.exp(-40 * t) * math.sin(SONG_TWO_PI * 190 * t) + 0.8 * (x - low)) * vol)
        self.add_note(start, vals)

    def hat(self, start, vol):
        prev = 0.0
        vals = []
        for i in range(int(self.rate * 0.05)):
            t = i / self.rate
            x = self.rnd()
            vals.append(math.exp(-80 * t) * (x - prev) * vol)
            prev = x
        self.add_note(start, vals)

    def ocean(self, vol, period):
        a = b = 0.0
        vals = []
        for i in range(len(self.buf)):
            t = i / self.rate
            x = self.rnd()
            a += (x - a) * 0.04
            b += (a - b) * 0.02
            swell = (0.5 + 0.5 * math.sin(SONG_TWO_PI * t / period)) ** 2
            vals.append((a - 0.5 * b) * (0.35 + 0.65 * swell) * vol * 3)
        self.sea = array('f', vals)

    def finish(self, peak):
        loop = self.length
        tail = len(self.buf) - loop
        out = array('f', self.buf[:loop])
        for i in range(min(tail, loop)):
            out[i] = out[i] + self.buf[loop + i]
        if self.sea is not None:
            for i in range(loop):
                a = F(F(i) / F(tail)) if i < tail else 1.0
                out[i] = out[i] + F(a * self.sea[i])
                if i < tail:
                    out[i] = out[i] + F(F(1.0 - a) * self.sea[loop + i])
        m = max(F(0.0001), max(abs(v) for v in out))
        k = F(F(peak) / m)
        return array('f', [F(v * k) for v in out])


CALM_CHORDS = [(50, 53, 57), (50, 53, 58), (48, 53, 57), (48, 52, 55), (50, 53, 57), (50, 53, 58), (50, 55, 58), (49, 52, 57)]
CALM_ROOTS = [38, 34, 41, 36, 38, 34, 43, 45]
CALM_FLUTE = [(69, 0, 1.5), (67, 1.5, 0.5), (65, 2, 1), (64, 3, 1), (62, 4, 2), (65, 6, 1), (70, 7, 1), (69, 8, 2),
              (72, 10, 1), (69, 11, 1), (67, 12, 3), (64, 15, 1), (65, 16, 1.5), (64, 17.5, 0.5), (62, 18, 1),
              (65, 19, 1), (70, 20, 1.5), (69, 21.5, 0.5), (65, 22, 2), (67, 24, 1), (70, 25, 1), (74, 26, 2),
              (73, 28, 2), (69, 30, 2)]
BATTLE_CHORDS = [(57, 60, 64), (57, 60, 65), (55, 59, 62), (55, 59, 64), (57, 60, 64), (57, 60, 65), (55, 59, 62), (56, 59, 64)]
BATTLE_ROOTS = [45, 41, 43, 40, 45, 41, 43, 40]
BATTLE_LEAD = [(69, 0, 1), (72, 1, 0.5), (76, 1.5, 0.5), (81, 2, 1.5), (79, 3.5, 0.5), (77, 4, 1), (76, 5, 0.5),
               (72, 5.5, 0.5), (69, 6, 2), (67, 8, 0.5), (71, 8.5, 0.5), (74, 9, 1), (79, 10, 1), (77, 11, 0.5),
               (74, 11.5, 0.5), (76, 12, 3), (71, 15, 1), (69, 16, 1), (72, 17, 0.5), (76, 17.5, 0.5), (81, 18, 1),
               (83, 19, 0.5), (84, 19.5, 0.5), (81, 20, 1.5), (79, 21.5, 0.5), (77, 22, 1), (72, 23, 1), (74, 24, 1),
               (79, 25, 1), (83, 26, 1), (86, 27, 1), (80, 28, 2), (83, 30, 1), (76, 31, 1)]


def calm(rate=22050):
    beat = 60 / 76
    song = Song(rate, 50.526315789473685, 2.5)
    for i in range(16):
        m = 4 * i * beat
        ch = CALM_CHORDS[i % 8]
        r = CALM_ROOTS[i % 8]
        for note in ch:
            song.pad(note, m, 4 * beat, 0.045)
        plucks = [ch[0] + 12, ch[1] + 12, ch[2] + 12, ch[0] + 24, ch[2] + 12, ch[1] + 12, ch[0] + 12, ch[1] + 12]
        for j in range(8):
            song.pluck(plucks[j], m + j * (beat / 2), 0.075 if j == 0 else 0.05)
        song.bass(r, m, 1.4210526315789473, 0.2)
        song.bass(r, m + 2 * beat, beat, 0.15)
        song.bass(r + 7, m + 3 * beat, 0.6315789473684211, 0.13)
    for note, start, beats in CALM_FLUTE:
        song.flute(note, start * beat + 25.263157894736842, beats * beat, 0.09)
    song.ocean(0.07, 6.315789473684211)
    return song.finish(0.8)


def battle(rate=22050):
    beat = 0.46875
    song = Song(rate, 30, 1.5)
    for i in range(16):
        o = 4 * i * beat
        ch = BATTLE_CHORDS[i % 8]
        r = BATTLE_ROOTS[i % 8]
        for note in ch:
            song.saw_note(note, o, 0.55 * beat, 0.05, 0.12, False)
            song.saw_note(note, o + 2.5 * beat, 0.4 * beat, 0.04, 0.12, False)
        bass = [r, r, r + 12, r, r, r + 7, r + 12, r + 7]
        for j in range(8):
            song.saw_note(bass[j] - 12, o + j * (beat / 2), 0.42 * beat, 0.16, 0.06, False)
        song.kick(o, 0.5)
        song.kick(o + 2 * beat, 0.5)
        song.kick(o + 2.5 * beat, 0.35)
        song.snare(o + beat, 0.22)
        song.snare(o + 3 * beat, 0.22)
        if i % 4 == 3:
            song.snare(o + 3.5 * beat, 0.14)
            song.snare(o + 3.75 * beat, 0.16)
        for j in range(8):
            song.hat(o + j * (beat / 2), 0.05 if j % 2 == 0 else 0.03)
    for note, start, beats in BATTLE_LEAD:
        song.saw_note(note, start * beat + 15, beats * beat * 0.95, 0.07, 0.12, True)
    return song.finish(0.85)


def pick(data, fractions):
    # Samples spread over the loud part of the clip (at least a quarter of
    # its peak), so a changed gain, pitch or envelope shows in each.
    peak = max(abs(v) for v in data)
    loud = [i for i, v in enumerate(data) if abs(v) >= 0.25 * peak]
    return [loud[int(f * (len(loud) - 1))] for f in fractions]


def main():
    made = effects()
    print('// Effects: {Sfx, sample, expected}')
    for name, data in made.items():
        rows = ', '.join('{%d, %.9gf}' % (i, data[i]) for i in pick(data, [k / 7 for k in range(8)]))
        print('    {Sfx::%s, {%s}},' % (name, rows))
    for name, render in (('Battle', battle), ('Calm', calm)):
        data = render()
        picks = pick(data, [0.0, 0.004, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1.0])
        print('// %s (%d samples): {sample, expected}' % (name, len(data)))
        print('    ' + ', '.join('{%d, %.9gf}' % (i, data[i]) for i in picks) + ',')


if __name__ == '__main__':
    main()
