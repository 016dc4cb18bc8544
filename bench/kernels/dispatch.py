# A case dispatcher: a tiny register machine driven by a chain of tests.
def main():
    acc, r = 1, 0
    for i in range(1, 2000001):
        op = (i * 7 + acc) % 8
        if op == 0:
            acc = acc + 3
        elif op == 1:
            acc = acc * 3 % 100003
        elif op == 2:
            r = r + acc
        elif op == 3:
            acc = acc - 1
        elif op == 4:
            r = r % 9973
        elif op == 5:
            acc = acc + r % 17
        elif op == 6:
            r = r - 5
        else:
            acc = acc // 2 + 1
    print(f"{acc} {r}")


main()
