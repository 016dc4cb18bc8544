-- Nested calls of small functions: each result is the argument of the next.
local function square(x)
  return x * x
end

local function add(a, b)
  return a + b
end

local function clamp(x, lo, hi)
  if x < lo then
    return lo
  elseif x > hi then
    return hi
  else
    return x
  end
end

local sum = 0
for i = 1, 500000 do
  sum = add(sum, clamp(add(square(i % 37), i % 11), 5, 1000)) % 1000003
end
print(sum)
