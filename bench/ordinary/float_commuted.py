# Floating-point loops with the constants and the accumulators on the other side.
import math

total, x, v = 0.0, 1.0, 0.0
for i in range(1, 2000001):
    d = float(i)
    total = 1.0 / (d * d) + total
    v = v - 0.001 * x - 0.0000001 * v
    x = 0.001 * v + x
print(f"{math.trunc(total * 1000000.0)} {math.trunc(x * 1000000.0)}")
