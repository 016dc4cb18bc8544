# Floating-point loops: a series sum and a damped recurrence.
def main():
    total, x, v = 0.0, 1.0, 0.0
    for i in range(1, 2000001):
        d = float(i)
        total = total + 1.0 / (d * d)
        v = v - x * 0.001 - v * 0.0000001
        x = x + v * 0.001
    print(f"{int(total * 1000000.0)} {int(x * 1000000.0)}")


main()
