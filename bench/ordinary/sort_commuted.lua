-- Quicksort of pseudo-random integers, with the tests written the other way round and the
-- array passed to the sorting procedure.
local n = 200000

local function quicksort(v, lo, hi)
  local i, j = lo, hi
  local pivot = v[(lo + hi) // 2]
  while j >= i do
    while pivot > v[i] do
      i = 1 + i
    end
    while v[j] > pivot do
      j = j - 1
    end
    if j >= i then
      v[i], v[j] = v[j], v[i]
      i = 1 + i
      j = j - 1
    end
  end
  if j > lo then
    quicksort(v, lo, j)
  end
  if hi > i then
    quicksort(v, i, hi)
  end
end

local a = {}
local x = 1
for i = 0, n - 1 do
  x = (75 * x + 74) % 65537
  a[i] = x
end
quicksort(a, 0, n - 1)
local check = 0
for i = 0, n - 1 do
  if i % 1000 == 0 then
    check = (a[i] + check) % 1000003
  end
end
print(a[0] .. ' ' .. a[n - 1] .. ' ' .. check)
