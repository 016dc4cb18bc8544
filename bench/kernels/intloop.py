# Integer loops with div and mod.
def main():
    total = 0
    for i in range(1, 3000001):
        total = (total + (i * 7) // 3 + i % 13) % 1000003
    print(total)


main()
