#!/usr/bin/env python3
"""Writes the button-bar image strips resources/bitmaps/{btnbar,edbtnbar,epbtnbar}.bmp
(and the shortcut window's close, plus and minus boxes):
16-pixel-high images, each one pixel wider than high, on the transparent
colour of the top-left pixel. Run it again after changing a picture."""
import os
import struct

H = 16
W = H + 1
KEY = (255, 0, 255)
BLACK, WHITE, GREY, DARK = (0, 0, 0), (255, 255, 255), (192, 192, 192), (128, 128, 128)
BLUE, RED, GREEN, YELLOW, NAVY = (0, 0, 200), (200, 0, 0), (0, 140, 0), (240, 220, 60), (0, 0, 128)

FONT = {  # 5x7 glyphs
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    '?': ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    'f': ["00110", "01000", "11110", "01000", "01000", "01000", "01000"],
    'x': ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '=': ["00000", "11111", "00000", "11111", "00000", "00000", "00000"],
}


class Image:
    def __init__(self, width=W, height=H):
        self.w, self.h = width, height
        self.p = [[KEY] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.dot(x, y, c)
                elif fill:
                    self.dot(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def ellipse(self, x0, y0, x1, y1, c, fill=None):
        cx, cy, rx, ry = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                d = ((x - cx) / (rx + .5)) ** 2 + ((y - cy) / (ry + .5)) ** 2
                if d <= 1:
                    inner = ((x - cx) / (rx - .5)) ** 2 + ((y - cy) / (ry - .5)) ** 2 if rx > 1 and ry > 1 else 2
                    if inner > 1:
                        self.dot(x, y, c)
                    elif fill:
                        self.dot(x, y, fill)

    def text(self, x, y, s, c):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, b in enumerate(bits):
                    if b == '1':
                        self.dot(x + col, y + row, c)
            x += 6


def page(im, x0=3, y0=1, x1=12, y1=14):
    im.rect(x0, y0, x1, y1, BLACK, WHITE)
    im.line(x1 - 3, y0, x1, y0 + 3, BLACK)
    for y in range(y0, y0 + 3):
        for x in range(x1 - 2 + (y - y0), x1 + 1):
            im.dot(x, y, KEY)
    im.line(x1 - 3, y0, x1 - 3, y0 + 3, BLACK)
    im.line(x1 - 3, y0 + 3, x1, y0 + 3, BLACK)


def arrow(im, up, c=BLUE):
    for i in range(6):
        y = (3 + i) if up else (12 - i)
        im.line(8 - i, y, 8 + i, y, c)
    im.rect(6, 9 if up else 3, 10, 13 if up else 6, c, c)


def lines_block(im, x0, y0, x1, y1):
    for y in range(y0, y1 + 1, 2):
        im.line(x0, y, x1, y, DARK)


def draw_main(i, im):
    if i == 0:
        page(im)
    elif i == 1:
        im.rect(1, 4, 14, 13, BLACK, YELLOW)
        im.rect(1, 3, 6, 4, BLACK, YELLOW)
        im.line(4, 7, 15, 7, BLACK)
    elif i == 2:
        im.rect(1, 1, 14, 14, BLACK, NAVY)
        im.rect(4, 2, 11, 7, BLACK, WHITE)
        im.rect(5, 10, 10, 14, BLACK, GREY)
    elif i == 3:
        im.line(4, 1, 10, 10, BLACK)
        im.line(11, 1, 5, 10, BLACK)
        im.ellipse(2, 10, 6, 14, BLACK)
        im.ellipse(9, 10, 13, 14, BLACK)
    elif i == 4:
        page(im, 1, 1, 9, 10)
        page(im, 6, 5, 14, 14)
    elif i == 5:
        im.rect(2, 2, 12, 14, BLACK, (160, 110, 50))
        im.rect(5, 1, 9, 3, BLACK, GREY)
        page(im, 7, 6, 15, 15)
    elif i == 6:
        im.rect(4, 1, 11, 6, BLACK, WHITE)
        im.rect(1, 6, 14, 11, BLACK, GREY)
        im.rect(4, 10, 11, 14, BLACK, WHITE)
        im.dot(12, 8, GREEN)
    elif i == 7:
        im.ellipse(1, 1, 14, 14, BLUE, YELLOW)
        im.text(5, 4, '?', BLUE)
    elif i == 8:
        im.rect(2, 2, 13, 13, DARK)
    elif i == 9:
        im.rect(1, 1, 14, 14, BLACK, WHITE)
        for x, y in ((4, 4), (11, 4), (7, 7), (4, 11), (11, 11)):
            im.rect(x - 1, y - 1, x, y, BLACK, BLACK)
    elif i == 10:
        page(im)
        im.line(4, 9, 7, 12, GREEN)
        im.line(4, 8, 7, 11, GREEN)
        im.line(7, 12, 14, 3, GREEN)
        im.line(7, 11, 14, 2, GREEN)
    elif i == 11:
        page(im, 1, 1, 10, 14)
        im.ellipse(7, 6, 13, 12, BLACK, WHITE)
        im.line(12, 12, 15, 15, BLACK)
        im.line(13, 12, 16, 15, BLACK)
    elif i == 12:
        im.rect(1, 1, 12, 14, BLACK, WHITE)
        lines_block(im, 3, 3, 10, 12)
        im.line(11, 10, 15, 10, GREEN)
        im.line(13, 8, 13, 12, GREEN)
    elif i == 13:
        for d in (0, 1):
            im.line(3 + d, 3, 12 + d, 12, RED)
            im.line(12 + d, 3, 3 + d, 12, RED)
    elif i == 14:
        im.rect(7, 2, 8, 13, GREEN, GREEN)
        im.rect(2, 7, 13, 8, GREEN, GREEN)
    elif i == 15:
        im.rect(2, 7, 13, 8, RED, RED)
    elif i == 16:
        page(im, 5, 1, 14, 14)
        im.ellipse(0, 5, 9, 14, BLACK, WHITE)
        im.line(4, 7, 4, 10, BLACK)
        im.line(4, 10, 7, 10, BLACK)
    elif i == 17:
        im.rect(1, 2, 14, 13, BLACK, GREY)
        im.rect(1, 2, 14, 4, NAVY, NAVY)
        im.rect(3, 7, 12, 10, BLACK, WHITE)
        im.line(7, 8, 7, 9, BLACK)
    elif i == 18:
        arrow(im, True)
    elif i == 19:
        arrow(im, False)


def align(im, side):
    if side == 'left':
        im.line(2, 1, 2, 14, BLACK); im.rect(3, 3, 12, 6, BLACK, GREY); im.rect(3, 9, 9, 12, BLACK, GREY)
    elif side == 'right':
        im.line(13, 1, 13, 14, BLACK); im.rect(3, 3, 12, 6, BLACK, GREY); im.rect(6, 9, 12, 12, BLACK, GREY)
    elif side == 'top':
        im.line(1, 2, 14, 2, BLACK); im.rect(3, 3, 6, 12, BLACK, GREY); im.rect(9, 3, 12, 9, BLACK, GREY)
    else:
        im.line(1, 13, 14, 13, BLACK); im.rect(3, 3, 6, 12, BLACK, GREY); im.rect(9, 6, 12, 12, BLACK, GREY)


def size_to(im, which):
    if which in ('shortest', 'tallest'):
        im.rect(2, 4, 6, 11, BLACK, GREY); im.rect(9, 1, 13, 14, BLACK, GREY)
        y0, y1 = (4, 11) if which == 'shortest' else (1, 14)
        im.rect(2, y0, 6, y1, BLACK, GREY)
        im.line(8, y0, 14, y0, RED); im.line(8, y1, 14, y1, RED)
    else:
        im.rect(4, 2, 11, 6, BLACK, GREY); im.rect(1, 9, 14, 13, BLACK, GREY)
        x0, x1 = (4, 11) if which == 'narrowest' else (1, 14)
        im.rect(x0, 2, x1, 6, BLACK, GREY)
        im.line(x0, 8, x0, 14, RED); im.line(x1, 8, x1, 14, RED)


def distribute(im, vertical):
    for k in range(3):
        if vertical:
            im.rect(4, 1 + 5 * k, 11, 3 + 5 * k, BLACK, GREY)
        else:
            im.rect(1 + 5 * k, 4, 3 + 5 * k, 11, BLACK, GREY)


def field(im, inner):
    im.rect(1, 3, 14, 12, BLACK, WHITE)
    if inner:
        im.text(5, 4, inner, BLACK)


def picture(im):
    im.rect(1, 2, 14, 13, BLACK, (150, 200, 255))
    im.line(2, 12, 6, 7, GREEN); im.line(6, 7, 9, 10, GREEN); im.line(9, 10, 11, 8, GREEN); im.line(11, 8, 13, 12, GREEN)
    im.ellipse(9, 3, 12, 6, YELLOW, YELLOW)


def bitmap_file(im):
    page(im)
    im.rect(5, 7, 10, 12, BLUE, (150, 200, 255))


def draw_editor(i, im):
    if i == 0: im.text(5, 4, 'A', BLACK)
    elif i == 1: field(im, 'I')
    elif i == 2: field(im, 'x')
    elif i == 3:
        im.rect(2, 4, 9, 11, BLACK, WHITE); im.line(3, 7, 5, 9, BLACK); im.line(5, 9, 8, 5, BLACK)
        im.line(11, 8, 14, 8, DARK)
    elif i == 4: im.text(1, 4, 'f', BLUE); im.text(8, 4, '=', BLACK)
    elif i == 5:
        field(im, None); im.rect(10, 4, 13, 11, BLACK, GREY)
        im.line(10, 7, 13, 7, BLACK); im.line(11, 8, 12, 8, BLACK)
    elif i == 6: im.rect(1, 4, 14, 14, DARK); im.line(3, 4, 8, 4, KEY); im.text(3, 1, 'T', BLACK)
    elif i == 7: picture(im)
    elif 8 <= i <= 11: align(im, ('left', 'right', 'top', 'bottom')[i - 8])
    elif 12 <= i <= 15: size_to(im, ('shortest', 'tallest', 'narrowest', 'widest')[i - 12])
    elif i == 16: distribute(im, False)
    elif i == 17: distribute(im, True)
    elif i == 18: im.rect(1, 1, 14, 14, BLACK, WHITE); lines_block(im, 3, 3, 12, 12)
    elif i == 19: im.rect(1, 4, 14, 11, BLACK, GREY); im.line(2, 11, 14, 11, DARK); im.line(14, 5, 14, 11, DARK)
    elif i == 20: bitmap_file(im)


def draw_template(i, im):
    if i == 0:
        for y in range(11):
            im.line(4, 2 + y, 4 + min(y, 10 - y if y > 7 else y) // 1, 2 + y, BLACK)
        im.line(7, 10, 10, 14, BLACK)
    elif i == 1: im.rect(2, 3, 13, 12, BLACK)
    elif i == 2:
        im.rect(2, 3, 13, 12, BLACK)
        for x, y in ((2, 3), (13, 3), (2, 12), (13, 12)):
            im.dot(x, y, KEY)
    elif i == 3: im.ellipse(1, 3, 14, 12, BLACK)
    elif i == 4: im.line(2, 13, 13, 2, BLACK)
    elif i == 5: im.line(1, 8, 14, 8, BLACK)
    elif i == 6: im.line(8, 1, 8, 14, BLACK)
    elif i == 7: im.text(5, 4, 'A', BLACK)
    elif i == 8: im.rect(1, 1, 14, 14, DARK); im.text(5, 4, 'A', BLACK)
    elif i == 9: picture(im)
    elif 10 <= i <= 13: align(im, ('left', 'right', 'top', 'bottom')[i - 10])
    elif 14 <= i <= 17: size_to(im, ('shortest', 'tallest', 'narrowest', 'widest')[i - 14])
    elif i == 18: bitmap_file(im)
    elif i == 19:
        for a, b in (((2, 12), (6, 2)), ((6, 2), (13, 5)), ((13, 5), (11, 13)), ((11, 13), (2, 12))):
            im.line(*a, *b, BLACK)
    elif i == 20: im.line(1, 8, 14, 8, RED); im.rect(4, 3, 11, 12, BLACK, GREY); im.line(4, 8, 11, 8, RED)
    elif i == 21: im.line(8, 1, 8, 14, RED); im.rect(3, 4, 12, 11, BLACK, GREY); im.line(8, 4, 8, 11, RED)


def draw_close(i, im):
    for d in (0, 1):
        im.line(1 + d, 1, 6 + d, 6, BLACK)
        im.line(6 + d, 1, 1 + d, 6, BLACK)


def draw_box(im, plus):
    im.rect(0, 0, 8, 8, DARK, WHITE)
    im.line(2, 4, 6, 4, BLACK)
    if plus:
        im.line(4, 2, 4, 6, BLACK)


def write_strip(path, count, draw, size=(W, H)):
    images = []
    for i in range(count):
        im = Image(*size)
        draw(i, im)
        images.append(im)
    width = size[0] * count
    H_ = size[1]
    row_bytes = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(H_)):
        row = bytearray()
        for im in images:
            for c in im.p[y]:
                row += bytes((c[2], c[1], c[0]))
        row += b'\0' * (row_bytes - len(row))
        pixels += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, H_, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + pixels)


if __name__ == '__main__':
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'bitmaps')
    write_strip(os.path.join(out, 'btnbar.bmp'), 20, draw_main)
    write_strip(os.path.join(out, 'edbtnbar.bmp'), 21, draw_editor)
    write_strip(os.path.join(out, 'epbtnbar.bmp'), 22, draw_template)
    write_strip(os.path.join(out, 'smallclosebox.bmp'), 1, draw_close, (9, 8))
    write_strip(os.path.join(out, 'plusbox.bmp'), 1, lambda i, im: draw_box(im, True), (9, 9))
    write_strip(os.path.join(out, 'minusbox.bmp'), 1, lambda i, im: draw_box(im, False), (9, 9))
