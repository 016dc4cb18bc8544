-- A sieve of Eratosthenes over a dynamic array.
local N = 1000000
local count = 0
for pass = 1, 2 do
  local flags = {}
  for i = 0, N do
    flags[i] = 1
  end
  count = 0
  local i = 2
  while i <= N do
    if flags[i] == 1 then
      count = count + 1
      local j = i + i
      while j <= N do
        flags[j] = 0
        j = j + i
      end
    end
    i = i + 1
  end
end
print(count)
