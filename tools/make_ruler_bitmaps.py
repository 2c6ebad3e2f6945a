#!/usr/bin/env python3
"""Writes the text ruler's markers resources/bitmaps/{tableft,tabright,tabcent,
tabdec,indntlft,indnt1st}.bmp: black on white, since the ruler combines them
with its background by AND. Run it again after changing a picture."""
import os

from make_button_bitmaps import BLACK, WHITE, Image, write_strip

TAB = (9, 7)
INDENT = (9, 6)


def blank(im):
    for y in range(im.h):
        for x in range(im.w):
            im.dot(x, y, WHITE)


def tab(kind):
    def draw(_, im):
        blank(im)
        foot = im.h - 2
        if kind == 'left':
            im.line(1, 0, 1, foot, BLACK)
            im.line(2, 0, 2, foot, BLACK)
            im.line(1, foot, 7, foot, BLACK)
            im.line(1, foot + 1, 7, foot + 1, BLACK)
        elif kind == 'right':
            im.line(6, 0, 6, foot, BLACK)
            im.line(7, 0, 7, foot, BLACK)
            im.line(1, foot, 7, foot, BLACK)
            im.line(1, foot + 1, 7, foot + 1, BLACK)
        else:
            im.line(4, 0, 4, foot, BLACK)
            im.line(0, foot, 8, foot, BLACK)
            im.line(0, foot + 1, 8, foot + 1, BLACK)
            if kind == 'decimal':
                im.dot(7, 1, BLACK)
                im.dot(8, 1, BLACK)
                im.dot(7, 2, BLACK)
                im.dot(8, 2, BLACK)
    return draw


def indent(pointing_down):
    def draw(_, im):
        blank(im)
        for row in range(5):
            y = row if pointing_down else im.h - 1 - row
            im.line(row, y, 8 - row, y, BLACK)
    return draw


if __name__ == '__main__':
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'bitmaps')
    for name, kind in (('tableft', 'left'), ('tabright', 'right'), ('tabcent', 'centre'),
                       ('tabdec', 'decimal')):
        write_strip(os.path.join(out, name + '.bmp'), 1, tab(kind), TAB)
    write_strip(os.path.join(out, 'indnt1st.bmp'), 1, indent(True), INDENT)
    write_strip(os.path.join(out, 'indntlft.bmp'), 1, indent(False), INDENT)
