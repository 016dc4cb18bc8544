-- Int64 arithmetic: a polynomial hash of the counting numbers, kept below a large prime.
local h, step = 7, 0
for i = 1, 2000000 do
  step = step + i
  h = (h * 31 + step) % 1000000007
end
print(h .. ' ' .. step)
