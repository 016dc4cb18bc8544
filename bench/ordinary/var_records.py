# Records passed by reference: particles moved by a procedure that changes its var record.
class Particle:
    __slots__ = ("x", "y", "vx", "vy")

    def __init__(self, x, y, vx, vy):
        self.x, self.y, self.vx, self.vy = x, y, vx, vy


def move(p, limit):
    p.x = p.vx + p.x
    p.y = p.vy + p.y
    if 0 > p.x:
        p.vx = -p.vx
    if p.y > limit:
        p.vy = -p.vy


n = 1000
ps = [Particle(i, i * 2, i % 7 - 3, i % 5 - 2) for i in range(n)]
for step in range(300):
    for i in range(n):
        move(ps[i], 5000)
total = 0
for i in range(n):
    total = total + ps[i].x + ps[i].y * 3
print(total)
