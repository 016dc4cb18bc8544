# Quicksort of pseudo-random integers, with the tests written the other way round and the
# array passed to the sorting procedure.
import sys

sys.setrecursionlimit(10000)
n = 200000


def quicksort(v, lo, hi):
    i, j = lo, hi
    pivot = v[(lo + hi) // 2]
    while j >= i:
        while pivot > v[i]:
            i = 1 + i
        while v[j] > pivot:
            j = j - 1
        if j >= i:
            v[i], v[j] = v[j], v[i]
            i = 1 + i
            j = j - 1
    if j > lo:
        quicksort(v, lo, j)
    if hi > i:
        quicksort(v, i, hi)


a = [0] * n
x = 1
for i in range(n):
    x = (75 * x + 74) % 65537
    a[i] = x
quicksort(a, 0, n - 1)
check = 0
for i in range(n):
    if i % 1000 == 0:
        check = (a[i] + check) % 1000003
print(f"{a[0]} {a[n - 1]} {check}")
