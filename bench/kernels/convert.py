# Integer and string conversions: numbers to text and back.
import math


def main():
    total, length = 0, 0
    for i in range(1, 500001):
        s = str(i * 37 - 9000000)
        length = length + len(s)
        total = (total + math.fmod(int(s), 1000) + int(str(i))) % 1000003
    print(f"{int(total)} {length}")


main()
