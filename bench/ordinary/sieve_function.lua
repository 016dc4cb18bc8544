-- A sieve of Eratosthenes in a function, over a local dynamic array of Booleans.
local function count_primes(n)
  local flags = {}
  for i = 0, n do
    flags[i] = true
  end
  local count = 0
  for i = 2, n do
    if flags[i] then
      count = count + 1
      local j = i * 2
      while n >= j do
        flags[j] = false
        j = i + j
      end
    end
  end
  return count
end

local total = 0
for pass = 1, 2 do
  total = count_primes(1000000) + total
end
print(total)
