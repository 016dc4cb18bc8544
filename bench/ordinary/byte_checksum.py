# Byte arithmetic: a two-byte running checksum over an array of bytes, wrapping at 256.
n = 100000
data = [(i * 37 + 11) % 256 for i in range(n)]
a, b = 1, 0
for p in range(20):
    for i in range(n):
        a = (a + data[i]) & 255
        b = (b + a) & 255
print(f"{a} {b}")
