-- Integer loops with div and mod.
local sum = 0
for i = 1, 3000000 do
  sum = (sum + (i * 7) // 3 + i % 13) % 1000003
end
print(sum)
