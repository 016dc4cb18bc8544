-- A case dispatcher: a tiny register machine driven by a chain of tests.
local acc, r = 1, 0
for i = 1, 2000000 do
  local op = (i * 7 + acc) % 8
  if op == 0 then acc = acc + 3
  elseif op == 1 then acc = acc * 3 % 100003
  elseif op == 2 then r = r + acc
  elseif op == 3 then acc = acc - 1
  elseif op == 4 then r = r % 9973
  elseif op == 5 then acc = acc + r % 17
  elseif op == 6 then r = r - 5
  else acc = acc // 2 + 1
  end
end
print(acc .. ' ' .. r)
