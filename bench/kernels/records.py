# Record and array field access: particles moved through an array of records.
class Particle:
    __slots__ = ("x", "y", "vx", "vy")

    def __init__(self, x, y, vx, vy):
        self.x, self.y, self.vx, self.vy = x, y, vx, vy


def main():
    n = 1000
    ps = [Particle(i, i * 2, i % 7 - 3, i % 5 - 2) for i in range(n)]
    for step in range(300):
        for i in range(n):
            ps[i].x = ps[i].x + ps[i].vx
            ps[i].y = ps[i].y + ps[i].vy
            if ps[i].x < 0:
                ps[i].vx = 0 - ps[i].vx
            if ps[i].y > 5000:
                ps[i].vy = 0 - ps[i].vy
    total = 0
    for i in range(n):
        total = total + ps[i].x + ps[i].y * 3
    print(total)


main()
