# Double parameters and results: Newton's square root and a distance, called in a loop.
import math


def root(x):
    r = x
    if r < 1.0:
        r = 1.0
    for k in range(6):
        r = (x / r + r) * 0.5
    return r


def distance(x1, y1, x2, y2):
    return root((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))


total = 0.0
for i in range(1, 300001):
    x = float(i % 100)
    total = total + distance(0.0, 0.0, x, x * 0.5)
print(math.trunc(total))
