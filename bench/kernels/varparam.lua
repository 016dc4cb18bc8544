-- Var-parameter calls: accumulating through procedures that change their arguments
-- (one-element tables stand for the variables passed by reference).
local function accumulate(total, value)
  total[1] = (total[1] + value) % 1000003
end

local function order(x, y)
  if x[1] > y[1] then
    local t = x[1]
    x[1] = y[1]
    y[1] = t
  end
end

local a, b, acc = { 0 }, { 0 }, { 0 }
for i = 1, 1000000 do
  a[1] = i % 97
  b[1] = i % 89
  order(a, b)
  accumulate(acc, b[1] - a[1])
end
print(acc[1])
