-- Integer loops with div and mod inside a function, on its parameter and locals.
local function mix(count)
  local sum = 0
  for i = 1, count do
    sum = (i % 13 + (7 * i) // 3 + sum) % 1000003
  end
  return sum
end

print(mix(3000000))
