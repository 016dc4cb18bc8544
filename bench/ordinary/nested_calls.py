# Nested calls of small functions: each result is the argument of the next.
def square(x):
    return x * x


def add(a, b):
    return a + b


def clamp(x, lo, hi):
    if x < lo:
        return lo
    elif x > hi:
        return hi
    else:
        return x


total = 0
for i in range(1, 500001):
    total = add(total, clamp(add(square(i % 37), i % 11), 5, 1000)) % 1000003
print(total)
