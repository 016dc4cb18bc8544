-- Floating-point loops with the constants and the accumulators on the other side.
local function trunc(y)
  return math.tointeger((math.modf(y)))
end

local sum, x, v = 0.0, 1.0, 0.0
for i = 1, 2000000 do
  local d = i + 0.0
  sum = 1.0 / (d * d) + sum
  v = v - 0.001 * x - 0.0000001 * v
  x = 0.001 * v + x
end
print(trunc(sum * 1000000.0) .. ' ' .. trunc(x * 1000000.0))
