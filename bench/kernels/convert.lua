-- Integer and string conversions: numbers to text and back.
local sum, len = 0, 0
for i = 1, 500000 do
  local s = tostring(i * 37 - 9000000)
  len = len + #s
  local v = math.tointeger(tonumber(s))
  sum = (sum + math.fmod(v, 1000) + math.tointeger(tonumber(tostring(i)))) % 1000003
end
print(sum .. ' ' .. len)
