-- Records passed by reference: particles moved by a procedure that changes its var record.
local n = 1000
local ps = {}
for i = 0, n - 1 do
  ps[i] = {x = i, y = i * 2, vx = i % 7 - 3, vy = i % 5 - 2}
end

local function move(p, limit)
  p.x = p.vx + p.x
  p.y = p.vy + p.y
  if 0 > p.x then
    p.vx = -p.vx
  end
  if p.y > limit then
    p.vy = -p.vy
  end
end

for step = 1, 300 do
  for i = 0, n - 1 do
    move(ps[i], 5000)
  end
end
local sum = 0
for i = 0, n - 1 do
  sum = sum + ps[i].x + ps[i].y * 3
end
print(sum)
