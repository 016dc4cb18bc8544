# A sieve of Eratosthenes over a dynamic array.
N = 1000000


def main():
    count = 0
    for _ in range(2):
        flags = [0] * (N + 1)
        for i in range(N + 1):
            flags[i] = 1
        count = 0
        i = 2
        while i <= N:
            if flags[i] == 1:
                count = count + 1
                j = i + i
                while j <= N:
                    flags[j] = 0
                    j = j + i
            i = i + 1
    print(count)


main()
