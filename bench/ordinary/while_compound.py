# A while loop with a compound test: Collatz steps, cut off at a limit.
longest, best, capped = 0, 0, 0
for start in range(1, 100001):
    n, steps = start, 0
    while n != 1 and steps < 200:
        if n % 2 == 0:
            n = n // 2
        else:
            n = 3 * n + 1
        steps = steps + 1
    if not (n == 1) or steps >= 200:
        capped += 1
    if steps > longest:
        longest = steps
        best = start
print(f"{best} {longest} {capped}")
