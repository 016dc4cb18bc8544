-- Byte arithmetic: a two-byte running checksum over an array of bytes, wrapping at 256.
local n = 100000
local data = {}
for i = 0, n - 1 do
  data[i] = (i * 37 + 11) % 256
end
local a, b = 1, 0
for pass = 1, 20 do
  for i = 0, n - 1 do
    a = (a + data[i]) & 255
    b = (b + a) & 255
  end
end
print(a .. ' ' .. b)
