-- Floating-point loops: a series sum and a damped recurrence.
local function trunc(y)
  return math.tointeger((math.modf(y)))
end

local sum, x, v = 0.0, 1.0, 0.0
for i = 1, 2000000 do
  local d = i + 0.0
  sum = sum + 1.0 / (d * d)
  v = v - x * 0.001 - v * 0.0000001
  x = x + v * 0.001
end
print(trunc(sum * 1000000.0) .. ' ' .. trunc(x * 1000000.0))
