# Var-parameter calls: accumulating through procedures that change their arguments
# (one-element lists stand for the variables passed by reference).
def accumulate(total, value):
    total[0] = (total[0] + value) % 1000003


def order(x, y):
    if x[0] > y[0]:
        t = x[0]
        x[0] = y[0]
        y[0] = t


def main():
    a, b, acc = [0], [0], [0]
    for i in range(1, 1000001):
        a[0] = i % 97
        b[0] = i % 89
        order(a, b)
        accumulate(acc, b[0] - a[0])
    print(acc[0])


main()
