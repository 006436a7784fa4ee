#!/usr/bin/env python3
"""Draws the receipt screen's 32x32 key icons (stdlib only): python3 make_icons.py."""
import struct

SIZE = 32


def icon(pixels):
    """A .ico with one 32-bit image; pixels is a function (x, y) -> (r, g, b, a)."""
    rows = b''
    for y in range(SIZE - 1, -1, -1):   # bottom-up
        for x in range(SIZE):
            r, g, b, a = pixels(x, y)
            rows += struct.pack('<BBBB', b, g, r, a)
    mask = b'\0' * (SIZE * SIZE // 8)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = header + rows + mask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


def shape(inside, colour):
    return lambda x, y: colour + (255,) if inside(x + 0.5, y + 0.5) else (0, 0, 0, 0)


def near_segment(px, py, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    cx, cy = ax + t * dx, ay + t * dy
    return (px - cx) ** 2 + (py - cy) ** 2 <= width * width


def strokes(segments, width=3):
    return lambda x, y: any(near_segment(x, y, *s, width) for s in segments)


def triangle(up):
    def inside(x, y):
        if up:
            return 8 <= y <= 24 and abs(x - 16) <= (y - 8)
        return 8 <= y <= 24 and abs(x - 16) <= (24 - y)
    return inside


GREEN, DARK_GREEN = (30, 150, 40), (10, 90, 20)
RED, DARK_RED = (200, 30, 30), (120, 10, 10)
ORANGE, DARK_ORANGE = (230, 140, 20), (150, 80, 10)
BLUE = (30, 60, 170)
TICK = strokes([(6, 16, 13, 24), (13, 24, 26, 8)])
CROSS = strokes([(8, 8, 24, 24), (24, 8, 8, 24)])
SIGMA = strokes([(24, 6, 8, 6), (8, 6, 17, 16), (17, 16, 8, 26), (8, 26, 24, 26)], 2.5)
PLUS = strokes([(16, 6, 16, 26), (6, 16, 26, 16)])
MINUS = strokes([(6, 16, 26, 16)])
BOX = lambda x, y: (4 <= x <= 28 and 4 <= y <= 28) and not (7 <= x <= 25 and 7 <= y <= 25)

ICONS = {
    'ok': shape(TICK, GREEN), 'ok_pressed': shape(TICK, DARK_GREEN),
    'cancel': shape(CROSS, RED), 'cancel_pressed': shape(CROSS, DARK_RED),
    'cancel_receipt': shape(CROSS, ORANGE), 'cancel_receipt_pressed': shape(CROSS, DARK_ORANGE),
    'total': shape(SIGMA, BLUE), 'total_pressed': shape(SIGMA, (10, 20, 90)),
    'select_previous': shape(triangle(True), BLUE), 'select_next': shape(triangle(False), BLUE),
    'quantity_up': shape(PLUS, GREEN), 'quantity_down': shape(MINUS, RED),
    'unchecked': shape(BOX, (40, 40, 40)),
    'checked': shape(lambda x, y: BOX(x, y) or TICK(x, y), (40, 40, 40)),
}

if __name__ == '__main__':
    for name, pixels in ICONS.items():
        with open(name + '.ico', 'wb') as f:
            f.write(icon(pixels))
