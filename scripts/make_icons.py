#!/usr/bin/env python3
"""Draws the program's icons and bitmaps into resources/images as PNG files.

Plain Python: each picture is a list of shapes (inside tests) painted with 4 x 4
supersampling, so edges come out smooth. Run it again after changing a drawing:
    scripts/make_icons.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
SS = 4  # subsamples per pixel and axis

PURPLE = (51, 0, 102)
PURPLE_DEEP = (36, 0, 74)
PURPLE_MID = (96, 40, 160)
PURPLE_SOFT = (150, 110, 210)
LIME = (213, 255, 44)
WHITE = (255, 255, 255)
RED = (235, 40, 50)
GREY = (150, 140, 165)
GOLD = (250, 200, 60)


class Canvas:
    def __init__(self, width, height, background=None):
        self.w, self.h = width, height
        fill = (*background, 1.0) if background else (0, 0, 0, 0.0)
        self.px = [list(fill) for _ in range(width * height)]

    def paint(self, inside, colour, box=None, alpha=1.0):
        """Covers every pixel (of box, x0 y0 x1 y1) by the share of subsamples inside."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, alpha * hits / (SS * SS))

    def blend(self, x, y, colour, a):
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for i in range(3):
            p[i] = (colour[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a else 0
        p[3] = out_a

    def save(self, name):
        rows = b""
        for y in range(self.h):
            row = bytearray([0])
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                row += bytes([round(r), round(g), round(b), round(a * 255)])
            rows += bytes(row)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(png)


# Shapes: functions (x, y) -> inside, with their bounding boxes.
def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside, (x0, y0, x1, y1)


def circle(cx, cy, r):
    return (lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r), (cx - r, cy - r, cx + r, cy + r)


def arc(cx, cy, r, width, start, end):
    """A ring segment between angles in degrees (0 = right, 90 = up), with round ends."""
    ends = [(cx + r * math.cos(math.radians(a)), cy - r * math.sin(math.radians(a))) for a in (start, end)]

    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        if abs(d - r) <= width / 2 and start <= angle <= end:
            return True
        return any((x - ex) ** 2 + (y - ey) ** 2 <= (width / 2) ** 2 for ex, ey in ends)
    return inside, (cx - r - width, cy - r - width, cx + r + width, cy + r + width)


def line(points, width):
    """A polyline with round joins and caps."""
    half = width / 2

    def near(x, y, a, b):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        t = 0 if dx == dy == 0 else max(0, min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half

    def inside(x, y):
        return any(near(x, y, points[i], points[i + 1]) for i in range(len(points) - 1)) or \
            (len(points) == 1 and near(x, y, points[0], points[0]))
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return inside, (min(xs) - width, min(ys) - width, max(xs) + width, max(ys) + width)


def draw(canvas, shape, colour, alpha=1.0):
    inside, box = shape
    canvas.paint(inside, colour, box, alpha)


# Tray icons: a purple tile with the signal waves; lit waves follow the signal.
def tray_icon(name, lit_waves, cross=False):
    c = Canvas(32, 32)
    draw(c, rounded_rect(1, 1, 31, 31, 7), PURPLE)
    draw(c, rounded_rect(2, 2, 30, 16, 6), PURPLE_MID, 0.45)
    for i, r in enumerate((7, 13, 19)):
        colour, alpha = (WHITE, 1.0) if i < lit_waves else (PURPLE_SOFT, 0.55)
        draw(c, arc(16, 26, r, 3.2, 45, 135), colour, alpha)
    draw(c, circle(16, 26, 2.6), LIME if lit_waves else GREY)
    if cross:
        draw(c, line([(21, 5), (28, 12)], 3), RED)
        draw(c, line([(28, 5), (21, 12)], 3), RED)
    c.save(name)


# Signal meter cells, 16 x 16: a bar in the middle of a transparent square.
def meter_cell(name, colour, marker=False):
    c = Canvas(16, 16)
    if marker:
        draw(c, line([(5, 5), (11, 11)], 2.4), RED)
        draw(c, line([(11, 5), (5, 11)], 2.4), RED)
    else:
        draw(c, rounded_rect(4, 2, 12, 14, 2), colour)
        draw(c, rounded_rect(5, 3, 11, 6, 1.5), WHITE, 0.25)
    c.save(name)


def status_background(name):
    c = Canvas(64, 36)
    for y in range(36):
        t = y / 35
        colour = tuple(round(a + (b - a) * t) for a, b in zip((78, 20, 140), PURPLE_DEEP))
        c.paint(lambda x, yy: True, colour, (0, y, 64, y + 1))
    c.paint(lambda x, y: True, PURPLE_SOFT, (0, 0, 64, 1), 0.8)
    c.save(name)


# State pictures of the status strip, 20 x 20 on the strip's purple.
def access_point(name, colour, waves, cross=False):
    c = Canvas(20, 20)
    draw(c, line([(10, 9), (10, 17)], 2.2), colour)
    draw(c, line([(6, 18), (14, 18)], 2.2), colour)
    draw(c, circle(10, 8, 2), colour)
    for r in (4.5, 7.5)[:waves]:
        draw(c, arc(10, 8, r, 1.6, 35, 145), colour)
    if cross:
        draw(c, line([(13, 11), (18, 16)], 2.2), RED)
        draw(c, line([(18, 11), (13, 16)], 2.2), RED)
    c.save(name)


def ad_hoc(name):
    c = Canvas(20, 20)
    for x in (1, 11):
        draw(c, rounded_rect(x, 5, x + 8, 11, 1), WHITE)
        draw(c, rounded_rect(x + 1, 6, x + 7, 10, 0.5), PURPLE_MID)
        draw(c, line([(x, 13), (x + 8, 13)], 1.6), WHITE)
    draw(c, line([(7, 16), (13, 16)], 1.4), LIME)
    draw(c, circle(10, 16, 1.6), LIME)
    c.save(name)


def padlock(name, body, closed):
    c = Canvas(20, 20)
    if closed:
        draw(c, arc(10, 9, 4, 2, 0, 180), body)
        draw(c, line([(6, 9), (6, 10)], 2), body)
        draw(c, line([(14, 9), (14, 10)], 2), body)
    else:
        draw(c, arc(13, 7, 3.5, 2, 0, 180), body)
        draw(c, line([(16.5, 7), (16.5, 9)], 2), body)
    draw(c, rounded_rect(4, 10, 16, 18, 2), body)
    draw(c, circle(10, 13.5, 1.4), PURPLE_DEEP)
    draw(c, line([(10, 14), (10, 16)], 1.2), PURPLE_DEEP)
    c.save(name)


# A stroke font for the banner's capitals, on a 4 x 6 grid.
LETTERS = {
    "S": [[(4, 0.8), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5.2)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.5)], [(1.4, 2.6), (4, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.8, 3.8), (3.2, 3.8)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(2, 3), (4, 6)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "4": [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    "0": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
}


def text(canvas, words, x, y, scale, width, colour, gap=1.6):
    for ch in words:
        if ch != " ":
            for stroke in LETTERS[ch]:
                draw(canvas, line([(x + px * scale, y + py * scale) for px, py in stroke], width), colour)
        x += (4 + gap) * scale


# The page banner, 225 x 32 on white (white shows the page through).
def banner(name):
    c = Canvas(225, 32, WHITE)
    draw(c, rounded_rect(2, 3, 30, 29, 6), PURPLE)
    for r in (6, 11):
        draw(c, arc(16, 23, r, 2.4, 40, 140), WHITE)
    draw(c, circle(16, 23, 2.2), LIME)
    text(c, "SKYVANE", 38, 6, 2.3, 2.0, PURPLE)
    text(c, "RX40", 38, 23, 0.75, 1.1, PURPLE_MID)
    draw(c, line([(64, 26.5), (218, 26.5)], 1.2), PURPLE_SOFT)
    c.save(name)

# The "Validate Settings..." splash, 236 x 90: the radio sign beside the
# words on two lines, over a deep purple field with a lime rule.
SPLASH_LETTERS = {
    **LETTERS,
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "I": [[(2, 0), (2, 6)], [(1, 0), (3, 0)], [(1, 6), (3, 6)]],
    "D": [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.5), (2.4, 3.5)]],
    ".": [[(1.7, 5.6), (2.3, 5.6)]],
}


def splash_text(canvas, words, x, y, scale, width, colour):
    for ch in words:
        if ch != " ":
            for stroke in SPLASH_LETTERS[ch]:
                draw(canvas, line([(x + px * scale, y + py * scale) for px, py in stroke], width), colour)
        x += (4 + 1.6) * scale if ch != "." else 2.6 * scale


def validate_splash(name):
    c = Canvas(236, 90, PURPLE_DEEP)
    draw(c, rounded_rect(3, 3, 233, 87, 8), PURPLE)
    draw(c, rounded_rect(12, 20, 54, 62, 8), PURPLE_MID)
    for r in (10, 18):
        draw(c, arc(33, 52, r, 3, 40, 140), WHITE)
    draw(c, circle(33, 52, 3.2), LIME)
    splash_text(c, "VALIDATE", 66, 20, 2.4, 2.4, WHITE)
    splash_text(c, "SETTINGS...", 66, 44, 2.4, 2.4, WHITE)
    draw(c, line([(66, 72), (220, 72)], 1.6), LIME)
    c.save(name)



# The Settings page's pictures on white (white shows the page through): the
# padlock of the "Security" group (165, 11 x 16), an access point serving a
# computer (164, 29 x 19) and two computers linked directly (163, 27 x 29).
def laptop(canvas, x, y):
    draw(canvas, rounded_rect(x, y, x + 10, y + 7, 1), PURPLE)
    draw(canvas, rounded_rect(x + 1.2, y + 1.2, x + 8.8, y + 5.8, 0.5), PURPLE_SOFT)
    draw(canvas, line([(x - 1, y + 8.6), (x + 11, y + 8.6)], 1.6), PURPLE)


def page_pictures():
    lock = Canvas(11, 16, WHITE)
    draw(lock, arc(5.5, 6, 3.4, 1.6, 0, 180), PURPLE)
    draw(lock, line([(2.1, 6), (2.1, 7.5)], 1.6), PURPLE)
    draw(lock, line([(8.9, 6), (8.9, 7.5)], 1.6), PURPLE)
    draw(lock, rounded_rect(0.5, 7.5, 10.5, 15.5, 1.5), PURPLE)
    draw(lock, circle(5.5, 10.8, 1.2), GOLD)
    draw(lock, line([(5.5, 11), (5.5, 13.4)], 1), GOLD)
    lock.save("165.png")

    infrastructure = Canvas(29, 19, WHITE)
    draw(infrastructure, line([(5, 7), (5, 17)], 1.8), PURPLE)
    draw(infrastructure, line([(1.5, 17.5), (8.5, 17.5)], 1.8), PURPLE)
    draw(infrastructure, circle(5, 6, 1.8), PURPLE_MID)
    for r in (3.6, 6.2):
        draw(infrastructure, arc(5, 6, r, 1.3, 30, 150), PURPLE_MID)
    draw(infrastructure, line([(10, 12.5), (15, 12.5)], 1.2), LIME)
    laptop(infrastructure, 17, 8)
    infrastructure.save("164.png")

    ad_hoc_pair = Canvas(27, 29, WHITE)
    laptop(ad_hoc_pair, 2, 2)
    laptop(ad_hoc_pair, 15, 18)
    draw(ad_hoc_pair, line([(8, 13), (8, 16), (19, 16)], 1.2), LIME)
    draw(ad_hoc_pair, circle(8, 13, 1.4), PURPLE_MID)
    draw(ad_hoc_pair, circle(19, 16, 1.4), PURPLE_MID)
    ad_hoc_pair.save("163.png")


# The network list's pictures, 16 x 16 on a transparent square: an access
# point on its mast with two waves, and two computers side by side.
def network_infrastructure(name):
    c = Canvas(16, 16)
    draw(c, line([(8, 7), (8, 14)], 1.8), PURPLE)
    draw(c, line([(4.5, 14.5), (11.5, 14.5)], 1.8), PURPLE)
    draw(c, circle(8, 6, 1.8), PURPLE_MID)
    for r, colour in ((3.6, PURPLE_MID), (6.2, PURPLE_SOFT)):
        draw(c, arc(8, 6, r, 1.4, 30, 150), colour)
    c.save(name)


def network_ad_hoc(name):
    c = Canvas(16, 16)
    for x in (0.5, 9.5):
        draw(c, rounded_rect(x, 2, x + 6, 8, 1), PURPLE)
        draw(c, rounded_rect(x + 1.1, 3.1, x + 4.9, 6.9, 0.5), PURPLE_SOFT)
        draw(c, line([(x + 0.6, 10), (x + 5.4, 10)], 1.3), PURPLE)
    draw(c, line([(3.5, 12), (3.5, 14), (12.5, 14), (12.5, 12)], 1.1), PURPLE_MID)
    draw(c, circle(8, 14, 1.5), LIME)
    c.save(name)


# The LED bar's cells, 16 x 2 (stretched to the column width): a lighter top
# row over a darker one, dim green above the level, bright green at or below it.
def led_cell(name, top, bottom):
    c = Canvas(16, 2)
    c.paint(lambda x, y: True, top, (0, 0, 16, 1))
    c.paint(lambda x, y: True, bottom, (0, 1, 16, 2))
    c.save(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    tray_icon("147.png", 3)
    tray_icon("148.png", 1)
    tray_icon("149.png", 0, cross=True)
    meter_cell("129.png", (92, 52, 140))
    meter_cell("130.png", LIME)
    meter_cell("173.png", None, marker=True)
    status_background("131.png")
    access_point("132.png", WHITE, 2)
    ad_hoc("133.png")
    padlock("134.png", LIME, True)
    padlock("135.png", WHITE, False)
    padlock("167.png", (200, 120, 130), True)
    padlock("168.png", GREY, False)
    access_point("169.png", GREY, 0, cross=True)
    banner("140.png")
    validate_splash("172.png")
    page_pictures()
    network_infrastructure("137.png")
    network_ad_hoc("138.png")
    led_cell("139.png", (24, 72, 24), (14, 46, 14))
    led_cell("143.png", (120, 255, 96), (56, 200, 44))


if __name__ == "__main__":
    main()
