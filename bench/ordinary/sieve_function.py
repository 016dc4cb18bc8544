# A sieve of Eratosthenes in a function, over a local dynamic array of Booleans.
def count_primes(n):
    flags = [True] * (n + 1)
    count = 0
    for i in range(2, n + 1):
        if flags[i]:
            count += 1
            j = i * 2
            while n >= j:
                flags[j] = False
                j = i + j
    return count


total = 0
for p in range(2):
    total = count_primes(1000000) + total
print(total)
