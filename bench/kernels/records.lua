-- Record and array field access: particles moved through an array of records.
local N = 1000
local ps = {}
for i = 0, N - 1 do
  ps[i] = { x = i, y = i * 2, vx = i % 7 - 3, vy = i % 5 - 2 }
end
for step = 1, 300 do
  for i = 0, N - 1 do
    ps[i].x = ps[i].x + ps[i].vx
    ps[i].y = ps[i].y + ps[i].vy
    if ps[i].x < 0 then
      ps[i].vx = 0 - ps[i].vx
    end
    if ps[i].y > 5000 then
      ps[i].vy = 0 - ps[i].vy
    end
  end
end
local sum = 0
for i = 0, N - 1 do
  sum = sum + ps[i].x + ps[i].y * 3
end
print(sum)
