-- A while loop with a compound test: Collatz steps, cut off at a limit.
local longest, best, capped = 0, 0, 0
for start = 1, 100000 do
  local n, steps = start, 0
  while n ~= 1 and steps < 200 do
    if n % 2 == 0 then
      n = n // 2
    else
      n = 3 * n + 1
    end
    steps = steps + 1
  end
  if not (n == 1) or steps >= 200 then
    capped = capped + 1
  end
  if steps > longest then
    longest = steps
    best = start
  end
end
print(best .. ' ' .. longest .. ' ' .. capped)
