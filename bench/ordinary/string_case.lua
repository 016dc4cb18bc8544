-- Texts compared and chosen by a case over strings: words counted by kind.
local words = {[0] = 'begin', 'count', 'end', '42', 'while', 'total', '7', 'do'}
local keywords, names, numbers, longest, best = 0, 0, 0, 0, ''
for i = 1, 200000 do
  local w = words[i % 8]
  if w == 'begin' or w == 'end' or w == 'while' or w == 'do' then
    keywords = keywords + 1
  elseif w == '42' or w == '7' then
    numbers = numbers + 1
  else
    names = names + 1
  end
  if w > best then
    best = w
  end
  local k = #w
  if k > longest then
    longest = k
  end
end
print(keywords .. ' ' .. names .. ' ' .. numbers .. ' ' .. best .. ' ' .. longest)
