# Sorting an array: quicksort of pseudo-random integers.
import sys

N = 200000
a = [0] * N


def quicksort(lo, hi):
    i, j = lo, hi
    pivot = a[(lo + hi) // 2]
    while i <= j:
        while a[i] < pivot:
            i = i + 1
        while a[j] > pivot:
            j = j - 1
        if i <= j:
            t = a[i]
            a[i] = a[j]
            a[j] = t
            i = i + 1
            j = j - 1
    if lo < j:
        quicksort(lo, j)
    if i < hi:
        quicksort(i, hi)


def main():
    x = 1
    for i in range(N):
        x = (x * 75 + 74) % 65537
        a[i] = x
    quicksort(0, N - 1)
    check = 0
    for i in range(N):
        if i % 1000 == 0:
            check = (check + a[i]) % 1000003
    print(f"{a[0]} {a[N - 1]} {check}")


sys.setrecursionlimit(10000)
main()
