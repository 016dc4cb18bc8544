# Texts compared and chosen by a case over strings: words counted by kind.
words = ['begin', 'count', 'end', '42', 'while', 'total', '7', 'do']
keywords, names, numbers, longest, best = 0, 0, 0, 0, ''
for i in range(1, 200001):
    w = words[i % 8]
    if w in ('begin', 'end', 'while', 'do'):
        keywords += 1
    elif w in ('42', '7'):
        numbers += 1
    else:
        names += 1
    if w > best:
        best = w
    k = len(w)
    if k > longest:
        longest = k
print(f"{keywords} {names} {numbers} {best} {longest}")
