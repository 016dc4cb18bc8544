-- String building and searching.
local found, total, lines, hits = 0, 0, 0, 0
local line = ''
for i = 1, 300000 do
  local s = 'item-' .. tostring(i) .. '-end'
  if string.find(s, '77', 1, true) then
    found = found + 1
  end
  total = total + #s
  line = line .. string.sub(s, 5, 8) .. ','
  if #line > 200 then
    lines = lines + 1
    hits = hits + (string.find(line, '-9', 1, true) or 0)
    line = ''
  end
end
print(found .. ' ' .. total .. ' ' .. lines .. ' ' .. hits)
