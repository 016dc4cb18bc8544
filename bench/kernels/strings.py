# String building and searching.
def main():
    found, total, lines, hits = 0, 0, 0, 0
    line = ''
    for i in range(1, 300001):
        s = 'item-' + str(i) + '-end'
        if s.find('77') >= 0:
            found = found + 1
        total = total + len(s)
        line = line + s[4:8] + ','
        if len(line) > 200:
            lines = lines + 1
            hits = hits + line.find('-9') + 1
            line = ''
    print(f"{found} {total} {lines} {hits}")


main()
