# Integer loops with div and mod inside a function, on its parameter and locals.
def mix(count):
    total = 0
    for i in range(1, count + 1):
        total = (i % 13 + (7 * i) // 3 + total) % 1000003
    return total


print(mix(3000000))
