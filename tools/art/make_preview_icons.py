#!/usr/bin/python3
"""Draws the report preview window's tool bar pictures into resources/preview/.

Twenty 32x32 pictures, numbered as the window's image lists are (00 print ...
19 exit), each with its greyed twin (NN_disabled.png), and the small search
picture of the search tab (search.png, 16x16, with its twin). The glyphs are
drawn on the 16-unit grid of glyphs.py and rendered at twice the size.

Developer tool, not a build step: run it after changing a picture and commit
the PNG files and resources/preview.qrc.
"""
import glyphs
from artkit import *
from glyphs import Pen, arrow_head, g_exit, g_open, g_print, g_save

# Every glyph of this sheet comes out at 32x32 unless asked otherwise.
Pen.result = lambda self, size=32: down(self.img, size, size)


def sheet(p, x0=2.5, y0=1, x1=12.5, y1=15, fold=3.0):
    """A page with a folded top-right corner."""
    p.poly([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], WHITE, GREY_DARK, 0.7)
    p.poly([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], CYAN_PALE, GREY_DARK, 0.5)


def lines(p, x0, x1, ys, colour=CYAN):
    for y in ys:
        p.line([(x0, y), (x1, y)], colour, 0.6)


def format_doc(tag, colour, dark):
    p = Pen()
    sheet(p)
    lines(p, 4.5, 10.5, (5, 6.6))
    p.rect(0.8, 8.2, 15.2, 13.6, colour, dark, radius=1.2, width=0.6)
    p.text(8, 11.0, tag, 4.6, WHITE, SANS_COND_BOLD)
    return p.result()


def tagged(img, top):
    """A glyph with the page file's "QRP" tag over its right side."""
    p = Pen()
    p.rect(7.2, top, 15.6, top + 5, TEAL_MID, TEAL_DEEP, radius=1, width=0.5)
    p.text(11.4, top + 2.6, "QRP", 3.8, WHITE, SANS_COND_BOLD)
    img.alpha_composite(p.result())
    return img


def g_open_qrp():
    return tagged(g_open(), 0.4)


def g_save_qrp():
    return tagged(g_save(), 10.4)


def triangle(p, tip_x, direction, colour=CYAN, dark=TEAL_DEEP):
    """A play triangle 7 units high pointing left (-1) or right (1)."""
    base = tip_x - direction * 6
    p.poly([(tip_x, 8), (base, 4.2), (base, 11.8)], colour, dark, 0.8)


def g_first():
    p = Pen()
    p.rect(2.5, 4, 4.6, 12, CYAN, TEAL_DEEP, width=0.7)
    triangle(p, 5.5, -1)
    triangle(p, 10.5, -1)
    return p.result()


def g_prior():
    p = Pen()
    triangle(p, 4.5, -1)
    triangle(p, 9.5, -1)
    return p.result()


def g_next():
    return g_prior().transpose(Image.FLIP_LEFT_RIGHT)


def g_last():
    return g_first().transpose(Image.FLIP_LEFT_RIGHT)


def strip(p, hidden):
    """The side panel with three small pages beside the page itself."""
    p.rect(0.8, 1.5, 15.2, 14.5, CYAN_PALE, TEAL_DEEP, radius=1, width=0.7)
    p.rect(0.8, 1.5, 6, 14.5, (190, 226, 232) if not hidden else (214, 224, 226), TEAL_DEEP, radius=1, width=0.7)
    if not hidden:
        for y in (2.7, 6.6, 10.5):
            p.rect(2, y, 4.8, y + 3, WHITE, GREY_DARK, width=0.4)
    p.rect(8, 3, 13.6, 13, WHITE, GREY_DARK, width=0.5)
    lines(p, 9, 12.6, (5, 6.5, 8, 9.5, 11))


def g_thumbs_shown():
    p = Pen()
    strip(p, hidden=False)
    return p.result()


def g_thumbs_hidden():
    p = Pen()
    strip(p, hidden=True)
    arrow_head(p, (1.8, 8), 180, 2.6, ORANGE, ORANGE_DARK)
    return p.result()


def g_goto():
    p = Pen()
    sheet(p, 1.5, 1, 11.5, 15)
    lines(p, 3.5, 9.5, (5, 6.6, 8.2, 9.8, 11.4))
    p.line([(6.5, 11), (12.5, 11)], ORANGE_DARK, 3.0)
    p.line([(6.5, 11), (12.5, 11)], ORANGE, 1.5)
    arrow_head(p, (15.6, 11), 0, 3.0, ORANGE, ORANGE_DARK)
    return p.result()


def double_arrow(p, a, b, colour=ORANGE, dark=ORANGE_DARK):
    """A two-headed arrow from point a to point b."""
    import math
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    ux, uy = dx / d, dy / d
    s, e = (a[0] + ux * 2.2, a[1] + uy * 2.2), (b[0] - ux * 2.2, b[1] - uy * 2.2)
    p.line([s, e], dark, 2.2)
    p.line([s, e], colour, 1.0)
    ang = math.degrees(math.atan2(dy, dx))
    arrow_head(p, b, ang, 2.4, colour, dark)
    arrow_head(p, a, ang + 180, 2.4, colour, dark)


def g_fit():
    p = Pen()
    p.rect(4, 1, 12, 15, WHITE, GREY_DARK, width=0.7)
    lines(p, 5.5, 7, (4, 6, 8, 10, 12))
    double_arrow(p, (9.6, 1.8), (9.6, 14.2))
    return p.result()


def g_width():
    p = Pen()
    p.rect(1, 3, 15, 13, WHITE, GREY_DARK, width=0.7)
    lines(p, 3, 13, (5, 6.5))
    double_arrow(p, (1.8, 9.8), (14.2, 9.8))
    return p.result()


def magnifier(p):
    p.line([(9.8, 9.8), (14.6, 14.6)], INK, 3.4)
    p.line([(10.2, 10.2), (14.3, 14.3)], GOLD_DARK, 1.8)
    p.ellipse(0.8, 0.8, 11.2, 11.2, CYAN_PALE, TEAL_DEEP, 1.0)
    p.d.chord([2.2 * glyphs.K, 2 * glyphs.K, 9.8 * glyphs.K, 6.5 * glyphs.K], 180, 360, fill=(255, 255, 255, 120))


def g_zoom100():
    p = Pen()
    magnifier(p)
    p.text(6, 6.2, "1:1", 4.6, TEAL_DEEP, SANS_COND_BOLD)
    return p.result()


def g_zoom_less():
    p = Pen()
    magnifier(p)
    p.rect(3.2, 5.3, 8.8, 6.9, TEAL_DEEP)
    return p.result()


def g_zoom_more():
    p = Pen()
    magnifier(p)
    p.rect(3.2, 5.3, 8.8, 6.9, TEAL_DEEP)
    p.rect(5.2, 3.2, 6.8, 8.8, TEAL_DEEP)
    return p.result()


def g_search_small():
    p = Pen()
    magnifier(p)
    return p.result(16)


PICTURES = [
    g_print,                                            # 0 print
    g_open_qrp,                                         # 1 open a page file
    g_save_qrp,                                         # 2 save a page file
    lambda: format_doc("PDF", RED, RED_DARK),           # 3
    lambda: format_doc("XLS", GREEN, GREEN_DARK),       # 4
    lambda: format_doc("HTML", ORANGE, ORANGE_DARK),    # 5
    lambda: format_doc("TXT", TEAL_MID, TEAL_DEEP),     # 6
    g_first, g_prior, g_next, g_last,                   # 7 .. 10
    g_thumbs_shown, g_thumbs_hidden,                    # 11, 12
    g_goto,                                             # 13
    g_fit, g_width, g_zoom100, g_zoom_less, g_zoom_more,  # 14 .. 18
    g_exit,                                             # 19
]

if __name__ == "__main__":
    for i, draw in enumerate(PICTURES):
        g = draw()
        save(g, "preview", f"{i:02d}.png")
        save(greyed(g), "preview", f"{i:02d}_disabled.png")
    g = g_search_small()
    save(g, "preview", "search.png")
    save(greyed(g), "preview", "search_disabled.png")
    write_qrc("preview")
