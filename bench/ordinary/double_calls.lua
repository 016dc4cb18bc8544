-- Double parameters and results: Newton's square root and a distance, called in a loop.
local function root(x)
  local r = x
  if r < 1.0 then
    r = 1.0
  end
  for k = 1, 6 do
    r = (x / r + r) * 0.5
  end
  return r
end

local function distance(x1, y1, x2, y2)
  return root((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1))
end

local total = 0.0
for i = 1, 300000 do
  local x = (i % 100) + 0.0
  total = total + distance(0.0, 0.0, x, x * 0.5)
end
print(math.tointeger((math.modf(total))))
