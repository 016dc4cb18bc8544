# The naive Fibonacci function with its test and its sum written the other way round.
def fib(n):
    if 2 > n:
        return n
    else:
        return fib(n - 2) + fib(n - 1)


print(fib(30))
