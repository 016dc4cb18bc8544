-- The naive Fibonacci function with its test and its sum written the other way round.
local function fib(n)
  if 2 > n then
    return n
  else
    return fib(n - 2) + fib(n - 1)
  end
end

print(fib(30))
