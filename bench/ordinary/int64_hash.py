# Int64 arithmetic: a polynomial hash of the counting numbers, kept below a large prime.
h, step = 7, 0
for i in range(1, 2000001):
    step = step + i
    h = (h * 31 + step) % 1000000007
print(f"{h} {step}")
