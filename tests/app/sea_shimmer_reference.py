# Independent reference for the crest picture: alpha bytes of a few pixels.
# Column c (0..63), u = c/63, s = sin(pi u), arch row a = 5 + 6 (1 - (2u-1)^2),
# row r from the bottom: d = clamp01(s exp(-((r - a)/1.4)^2)); alpha = trunc(d * 255).
import math

def alpha(c, r):
    u = c / 63
    s = math.sin(math.pi * u)
    a = 5 + 6 * (1 - (2 * u - 1) ** 2)
    d = min(1.0, max(0.0, s * math.exp(-(((r - a) / 1.4) ** 2))))
    return int(d * 255)

for c, r in [(0, 5), (63, 5), (32, 11), (31, 11), (16, 8), (8, 6), (32, 7), (50, 9), (32, 0), (10, 15)]:
    print(f"{{{c}, {r}, {alpha(c, r)}}},")
