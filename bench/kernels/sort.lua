-- Sorting an array: quicksort of pseudo-random integers.
local N = 200000
local a = {}

local function quicksort(lo, hi)
  local i, j = lo, hi
  local pivot = a[(lo + hi) // 2]
  while i <= j do
    while a[i] < pivot do
      i = i + 1
    end
    while a[j] > pivot do
      j = j - 1
    end
    if i <= j then
      local t = a[i]
      a[i] = a[j]
      a[j] = t
      i = i + 1
      j = j - 1
    end
  end
  if lo < j then quicksort(lo, j) end
  if i < hi then quicksort(i, hi) end
end

local x = 1
for i = 0, N - 1 do
  x = (x * 75 + 74) % 65537
  a[i] = x
end
quicksort(0, N - 1)
local check = 0
for i = 0, N - 1 do
  if i % 1000 == 0 then
    check = (check + a[i]) % 1000003
  end
end
print(a[0] .. ' ' .. a[N - 1] .. ' ' .. check)
