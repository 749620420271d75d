"""The larger pictures: board, backgrounds, badges, cursor, splash, icons."""
import math
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from artkit import *

# Board picture geometry: the 516-px grid sits 32 px in from the left and top.
BOARD = 577
GRID_AT = 32
GRID = 516
CELL = 57


def dusk(w, h):
    """The shared backdrop: deep teal at the bottom, lighter cyan dusk above."""
    img = linear_gradient(w, h, [(0, (28, 112, 128)), (0.55, (16, 74, 88)), (1, TEAL_DEEP)])
    img.alpha_composite(radial_glow(w, h, w * 0.2, h * 0.05, max(w, h) * 0.8, (120, 220, 230), 0.35))
    return img


def board():
    img = dusk(BOARD, BOARD)
    S = 4
    big = Image.new("RGBA", (BOARD * S, BOARD * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    g0, g1 = GRID_AT * S, (GRID_AT + GRID) * S
    # Soft shadow and a dark frame around the grid.
    m = Image.new("L", big.size, 0)
    ImageDraw.Draw(m).rounded_rectangle([g0 - 5 * S, g0 - 5 * S, g1 + 5 * S, g1 + 5 * S], radius=7 * S, fill=255)
    big.alpha_composite(shadow(m, 6 * S, (2 * S, 4 * S), 150))
    d.rounded_rectangle([g0 - 5 * S, g0 - 5 * S, g1 + 5 * S - 1, g1 + 5 * S - 1], radius=7 * S,
                        fill=rgba(TEAL_DEEP), outline=rgba(CYAN, 150), width=S)
    # Number badges along the top and left margins, at the column and row centres.
    f = font(SANS_BOLD, 15 * S)
    for i in range(9):
        c = (GRID_AT + CELL * (i + 0.5)) * S
        for cx, cy in ((c, 15.5 * S), (14.5 * S, c)):
            r = 10.5 * S
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=rgba(TEAL_MID, 235), outline=rgba(CYAN_LIGHT, 200), width=S)
            d.text((cx, cy + 0.5 * S), str(i + 1), font=f, fill=rgba(WHITE), anchor="mm")
    img.alpha_composite(down(big, BOARD, BOARD))

    # The grid area at its final size, pixel exact: the board view paints its
    # 57-px cells over it, so it carries the same box colours and the grid
    # lines; the last row and column take up the grid's spare pixels.
    d = ImageDraw.Draw(img)
    end = GRID_AT + GRID

    def span(i):
        return GRID_AT + i * CELL, (GRID_AT + (i + 3) * CELL if i < 6 else end)

    for bx in range(3):
        for by in range(3):
            colour = BOX_EDGE if (bx == 1) != (by == 1) else BOX_PLAIN
            (x0, x1), (y0, y1) = span(bx * 3), span(by * 3)
            d.rectangle([x0, y0, x1 - 1, y1 - 1], fill=rgba(colour))
    thin = (176, 208, 214, 255)
    for i in range(1, 9):
        p = GRID_AT + i * CELL
        if i % 3:
            d.rectangle([p - 1, GRID_AT, p, end - 1], fill=thin)
            d.rectangle([GRID_AT, p - 1, end - 1, p], fill=thin)
    for i in (3, 6):
        p = GRID_AT + i * CELL
        d.rectangle([p - 2, GRID_AT, p + 1, end - 1], fill=rgba(TEAL))
        d.rectangle([GRID_AT, p - 2, end - 1, p + 1], fill=rgba(TEAL))
    save(img.convert("RGB"), "pictures", "NEWGROUND.png")


def faint_grid(img, x0, y0, cell, colour, alpha, width=1, digits=None, rng=None, fsize=None):
    """A light sudoku grid drawn as decoration, optionally with a few digits."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for i in range(10):
        w = width * 2 if i % 3 == 0 else width
        d.line([(x0 + i * cell, y0), (x0 + i * cell, y0 + 9 * cell)], fill=rgba(colour, alpha), width=w)
        d.line([(x0, y0 + i * cell), (x0 + 9 * cell, y0 + i * cell)], fill=rgba(colour, alpha), width=w)
    if digits:
        f = font(SANS_BOLD, fsize or cell * 0.55)
        for spot in rng.sample(range(81), digits):
            cx, cy = spot % 9, spot // 9
            d.text((x0 + (cx + 0.5) * cell, y0 + (cy + 0.5) * cell), str(rng.randint(1, 9)), font=f,
                   fill=rgba(colour, int(alpha * 1.3)), anchor="mm")
    img.alpha_composite(layer)


def background():
    img = dusk(628, 580)
    faint_grid(img, 44, 20, 60, CYAN_LIGHT, 28, 1, digits=22, rng=random.Random(7))
    save(img.convert("RGB"), "pictures", "background.png")


def badge(fill, dark, mark):
    S = 16
    n = 24 * S
    big = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.ellipse([0.6 * S, 0.6 * S, 23.4 * S, 23.4 * S], fill=rgba(GOLD_DARK))
    d.ellipse([1.3 * S, 1.3 * S, 22.7 * S, 22.7 * S], fill=rgba(GOLD))
    d.ellipse([3 * S, 3 * S, 21 * S, 21 * S], fill=rgba(dark))
    d.ellipse([3.6 * S, 3.6 * S, 20.4 * S, 20.4 * S], fill=rgba(fill))
    shine = Image.new("L", (n, n), 0)
    ImageDraw.Draw(shine).ellipse([6 * S, 4.4 * S, 18 * S, 11 * S], fill=70)
    shine = shine.filter(ImageFilter.GaussianBlur(1.2 * S))
    big.alpha_composite(solid(big.size, WHITE, shine))
    w = int(2.8 * S)
    if mark == "check":
        d.line([(7.3 * S, 12.4 * S), (10.6 * S, 15.8 * S), (16.9 * S, 8.4 * S)], fill=rgba(WHITE), width=w, joint="curve")
        for x, y in ((7.3, 12.4), (10.6, 15.8), (16.9, 8.4)):
            d.ellipse([x * S - w / 2, y * S - w / 2, x * S + w / 2, y * S + w / 2], fill=rgba(WHITE))
    else:
        for a, b in (((8, 8), (16, 16)), ((16, 8), (8, 16))):
            d.line([(a[0] * S, a[1] * S), (b[0] * S, b[1] * S)], fill=rgba(WHITE), width=w)
            for x, y in (a, b):
                d.ellipse([x * S - w / 2, y * S - w / 2, x * S + w / 2, y * S + w / 2], fill=rgba(WHITE))
    return down(big, 24, 24)


def badges():
    save(badge(GREEN, GREEN_DARK, "check"), "pictures", "SOLVED.png")
    save(badge((232, 88, 48), RED_DARK, "cross"), "pictures", "NOTSOLVED.png")


def cursor():
    """A pointing hand; the index fingertip is the hot spot at (5, 0)."""
    S = 8
    n = 32 * S
    m = Image.new("L", (n, n), 0)
    d = ImageDraw.Draw(m)

    def rr(x0, y0, x1, y1, r):
        d.rounded_rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1], radius=r * S, fill=255)

    rr(4, 1, 8, 17, 2)          # index finger
    rr(8, 8, 12, 18, 2)        # middle
    rr(12, 9, 16, 18.5, 2)       # ring
    rr(16, 10.5, 19.5, 19, 1.75)     # little finger
    rr(4, 13, 19.5, 25, 3.5)       # palm
    d.polygon([(4 * S, 22 * S), (1 * S, 16.5 * S), (1.2 * S, 14.6 * S), (2.8 * S, 14.2 * S), (5.5 * S, 17 * S)], fill=255)
    d.ellipse([0.9 * S, 14 * S, 3.5 * S, 16.8 * S], fill=255)
    rr(6, 24, 18, 29, 0.5)        # cuff
    ring = outline_of(m, S)
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    img.alpha_composite(solid(img.size, WHITE, m))
    cuff = Image.new("L", (n, n), 0)
    ImageDraw.Draw(cuff).rectangle([6 * S, 24.5 * S, 18 * S - 1, 29 * S - 1], fill=255)
    img.alpha_composite(solid(img.size, CYAN, cuff))
    lines = ImageDraw.Draw(img)
    for x, y0, y1 in ((8, 10.5, 15.5), (12, 11, 16), (16, 12.5, 16.5)):
        lines.line([(x * S, y0 * S), (x * S, y1 * S)], fill=rgba(INK), width=S)
    lines.line([(6 * S, 24.5 * S), (18 * S, 24.5 * S)], fill=rgba(INK), width=S)
    img.alpha_composite(solid(img.size, INK, ring))
    out = down(img, 32, 32)
    # The hot spot must be a solid pixel of the fingertip.
    a = np.asarray(out)
    a = a.copy()
    a[a[..., 3] < 16] = 0  # no faint halo pixels around the outline
    a[0, 5] = (*INK, 255)
    save(Image.fromarray(a, "RGBA"), "pictures", "MYCURSOR.png")


# A solved-looking puzzle for the decorations: givens, and some player digits.
SAMPLE = [
    "53..7....",
    "6..195...",
    ".98....6.",
    "8...6...3",
    "4..8.3..1",
    "7...2...6",
    ".6....28.",
    "...419..5",
    "....8..79",
]
PLAYED = {(2, 0): 4, (3, 1): 7, (0, 2): 1, (5, 2): 2, (4, 4): 5, (2, 6): 7, (6, 5): 5}


def mini_board(px, cells=SAMPLE, played=PLAYED, frame=TEAL_DEEP, digit_scale=0.62, lit=None):
    """A square sudoku board of `px` pixels (drawn 4x and scaled down); `lit` is a cell (x, y) to light up."""
    S = 4
    n = px * S
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    pad = n * 0.035
    d.rounded_rectangle([0, 0, n - 1, n - 1], radius=n * 0.04, fill=rgba(frame))
    inner = n - 2 * pad
    cell = inner / 9
    for bx in range(3):
        for by in range(3):
            colour = BOX_EDGE if (bx == 1) != (by == 1) else BOX_PLAIN
            x0, y0 = pad + bx * inner / 3, pad + by * inner / 3
            d.rectangle([x0, y0, x0 + inner / 3, y0 + inner / 3], fill=rgba(colour))
    if lit:
        x0, y0 = pad + lit[0] * cell, pad + lit[1] * cell
        d.rectangle([x0, y0, x0 + cell, y0 + cell], fill=rgba(CYAN_LIGHT))
    for i in range(1, 9):
        w = max(1, int(n * (0.008 if i % 3 == 0 else 0.0025)))
        colour = rgba(TEAL if i % 3 == 0 else (176, 208, 214))
        p = pad + i * cell
        d.line([(p, pad), (p, n - pad)], fill=colour, width=w)
        d.line([(pad, p), (n - pad, p)], fill=colour, width=w)
    f = font(SANS_BOLD, cell * digit_scale)
    for y, row in enumerate(cells):
        for x, ch in enumerate(row):
            value, colour = None, None
            if ch != ".":
                value, colour = ch, (220, 40, 40)
            elif (x, y) in played:
                value, colour = str(played[(x, y)]), (30, 60, 220)
            if value:
                d.text((pad + (x + 0.5) * cell, pad + (y + 0.52) * cell), value, font=f, fill=rgba(colour), anchor="mm")
    return down(img, px, px)


def place(img, layer, x, y, angle=0.0, shadow_px=8, shadow_alpha=140):
    """Composites `layer` rotated by `angle` degrees with a soft drop shadow."""
    if angle:
        layer = layer.rotate(angle, resample=Image.BICUBIC, expand=True)
    sh = shadow(layer.getchannel("A"), shadow_px, (0, 0), shadow_alpha)
    img.alpha_composite(sh, (x + shadow_px // 2, y + shadow_px))
    img.alpha_composite(layer, (x, y))


def floating_digits(img, rng, count, area, sizes, colour, alphas):
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for _ in range(count):
        x, y = rng.uniform(area[0], area[2]), rng.uniform(area[1], area[3])
        size = rng.uniform(*sizes)
        d.text((x, y), str(rng.randint(1, 9)), font=font(SANS_BOLD, size),
               fill=rgba(colour, int(rng.uniform(*alphas))), anchor="mm")
    img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(0.6)))


def name_title(img, x, y, size, line_gap, bar_below, bar_end):
    """The name, large: "Tovik" in white with its baseline at (x, y), "Sudoku" in the warm
    accent `line_gap` below, and a light bar under both."""
    w, h = img.size
    S = 4
    title = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(title)
    f = font(TITLE, size * S)
    x, y = x * S, y * S
    d.text((x, y), "Tovik", font=f, fill=rgba(WHITE), anchor="ls")
    d.text((x + 6 * S, y + line_gap * S), "Sudoku", font=f, fill=rgba(ORANGE), anchor="ls")
    d.rounded_rectangle([x + 8 * S, y + bar_below * S, x + bar_end * S, y + (bar_below + 4) * S], radius=2 * S,
                        fill=rgba(CYAN_LIGHT, 200))
    place(img, down(title, w, h), 0, 0, shadow_px=4, shadow_alpha=170)


def splash():
    w, h, art_h = 600, 419, 354  # the two text bands of the window lie below art_h
    img = dusk(w, h)
    rng = random.Random(11)
    faint_grid(img, -40, -30, 44, CYAN_LIGHT, 18)
    floating_digits(img, rng, 26, (10, 10, 590, art_h - 20), (14, 34), CYAN_LIGHT, (25, 70))
    place(img, mini_board(238), 322, 42, angle=-9, shadow_px=10, shadow_alpha=150)

    name_title(img, 34, 122, 64, 62, 84, 250)

    # The window's two text bands go over a calm strip.
    band = linear_gradient(w, h - art_h, [(0, (12, 52, 62)), (1, TEAL_DEEP)])
    img.alpha_composite(band, (0, art_h))
    ImageDraw.Draw(img).line([(0, art_h), (w, art_h)], fill=rgba(CYAN, 160), width=1)
    save(img.convert("RGB"), "pictures", "splash.png")


def about_pictures():
    about_background()


def about_background():
    """The About window's 580x252 header: the name on the dusk backdrop, a board at the right.
    The window writes its version in white over the top-left corner, which stays dark and clear."""
    w, h = 580, 252
    img = dusk(w, h)
    rng = random.Random(23)
    faint_grid(img, 250, -40, 36, CYAN_LIGHT, 16)
    floating_digits(img, rng, 16, (200, 40, 570, 240), (12, 28), CYAN_LIGHT, (25, 65))
    place(img, mini_board(178), 372, 40, angle=-8, shadow_px=9, shadow_alpha=150)

    name_title(img, 30, 118, 58, 58, 78, 232)
    save(img.convert("RGB"), "pictures", "about-background.png", alias="BACKGROUND.png")


# The About window's animation: a grid whose empty cells fill one by one.
ANIMATION_PX = 187
ANIMATION_FRAMES = 32
ANIMATION_DELAYS_MS = [900] + [500] * (ANIMATION_FRAMES - 2) + [1000]
WINDOW_BG = (234, 247, 249)  # the dialogs' background in the style


def solution_grid(rng):
    """A valid full grid: the classic shifted pattern under random relabelling and row/column shuffles."""
    digits = list(range(1, 10))
    rng.shuffle(digits)

    def order():
        bands = rng.sample(range(3), 3)
        return [b * 3 + r for b in bands for r in rng.sample(range(3), 3)]

    rows, cols = order(), order()
    return [[digits[(r * 3 + r // 3 + c) % 9] for c in cols] for r in rows]


def about_animation():
    """Writes resources/pictures/about-puzzle.gif (resource /pictures/PUZZLE.gif): frame 0 is the
    puzzle, each later frame fills one more cell (lit up), the last shows the solved grid in an
    orange frame. Plays once: no loop extension is written."""
    rng = random.Random(1979)
    grid = solution_grid(rng)
    empty = rng.sample([(x, y) for y in range(9) for x in range(9)], ANIMATION_FRAMES - 1)
    givens = set((x, y) for y in range(9) for x in range(9)) - set(empty)
    cells = ["".join(str(grid[y][x]) if (x, y) in givens else "." for x in range(9)) for y in range(9)]

    frames = []
    for k in range(ANIMATION_FRAMES):
        played = {(x, y): grid[y][x] for (x, y) in empty[:k]}
        last = k == ANIMATION_FRAMES - 1
        board = mini_board(ANIMATION_PX, cells=cells, played=played, frame=ORANGE if last else TEAL_DEEP,
                           digit_scale=0.66, lit=empty[k - 1] if k else None)
        img = Image.new("RGBA", board.size, rgba(WINDOW_BG))
        img.alpha_composite(board)
        frames.append(img.convert("RGB"))

    # One palette for all frames, taken from the first and the last (they hold every colour).
    sheet = Image.new("RGB", (ANIMATION_PX * 2, ANIMATION_PX))
    sheet.paste(frames[0], (0, 0))
    sheet.paste(frames[-1], (ANIMATION_PX, 0))
    palette = sheet.quantize(colors=256, method=Image.MEDIANCUT)
    indexed = [f.quantize(palette=palette, dither=Image.NONE) for f in frames]

    path = os.path.join(RES, "pictures", "about-puzzle.gif")
    indexed[0].save(path, save_all=True, append_images=indexed[1:], duration=ANIMATION_DELAYS_MS,
                    disposal=1, optimize=False)
    print(f"{os.path.relpath(path, ROOT)}: {ANIMATION_PX}x{ANIMATION_PX}, {len(indexed)} frames")
    return path


def app_icon():
    px, S = 256, 4
    n = px * S
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    m = Image.new("L", (n, n), 0)
    ImageDraw.Draw(m).rounded_rectangle([10 * S, 10 * S, 246 * S - 1, 246 * S - 1], radius=46 * S, fill=255)
    img.alpha_composite(shadow(m, 5 * S, (0, 4 * S), 110))
    tile = linear_gradient(n, n, [(0, (46, 170, 188)), (1, TEAL_DARK)])
    tile.putalpha(m)
    img.alpha_composite(tile)
    img.alpha_composite(radial_glow(n, n, n * 0.3, n * 0.15, n * 0.7, WHITE, 0.25).crop((0, 0, n, n)), (0, 0))
    d = ImageDraw.Draw(img)
    # One 3x3 box of the board: nine cells, a few digits, one in the accent colour.
    cell, gap = 60 * S, 6 * S
    x0 = (n - (3 * cell + 2 * gap)) // 2
    f = font(SANS_BOLD, 40 * S)
    digits = {(0, 0): ("5", (220, 40, 40)), (2, 0): ("3", (220, 40, 40)), (1, 1): ("9", (30, 60, 220)),
              (0, 2): ("1", (30, 60, 220)), (2, 2): ("7", (220, 40, 40))}
    for cx in range(3):
        for cy in range(3):
            x, y = x0 + cx * (cell + gap), x0 + cy * (cell + gap)
            accent = (cx, cy) == (2, 1)
            d.rounded_rectangle([x, y, x + cell - 1, y + cell - 1], radius=10 * S,
                                fill=rgba(ORANGE if accent else (BOX_EDGE if (cx + cy) % 2 else BOX_PLAIN)))
            if accent:
                d.text((x + cell / 2, y + cell / 2 + 2 * S), "8", font=f, fill=rgba(WHITE), anchor="mm")
            elif (cx, cy) in digits:
                t, colour = digits[(cx, cy)]
                d.text((x + cell / 2, y + cell / 2 + 2 * S), t, font=f, fill=rgba(colour), anchor="mm")
    save(down(img, px, px), "pictures", "icon.png")


# The busy notice's pinwheel: 66x66, 45 frames of 8 degrees (one full turn),
# 30 ms each but the first at 50 ms, looping; drawn on the notice's panel colour.
PINWHEEL_PX = 66
PINWHEEL_FRAMES = 45
PINWHEEL_BG = (214, 239, 243)
PINWHEEL_PETALS = [(60, 170, 80), (240, 130, 40), (205, 170, 120), (245, 210, 50), (140, 80, 170), (50, 120, 220)]


def pinwheel_frame(angle):
    S = 4
    n = PINWHEEL_PX * S
    c = n / 2
    img = Image.new("RGBA", (n, n), rgba(PINWHEEL_BG))
    d = ImageDraw.Draw(img)
    r_out = n * 0.47
    for k, colour in enumerate(PINWHEEL_PETALS):
        a0 = math.radians(angle + k * 60)
        # A petal: from the hub out along one edge, round the tip and back in
        # along a curve that trails behind, so the wheel reads as turning.
        pts = []
        for i in range(0, 21):
            t = i / 20
            r = r_out * t
            a = a0 + 0.35 * math.sin(t * math.pi / 2)
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        for i in range(0, 25):
            t = i / 24
            a = a0 + 0.35 + 0.62 * t
            r = r_out * (1 - 0.9 * t * t)
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        d.polygon(pts, fill=rgba(colour), outline=rgba(tuple(int(v * 0.7) for v in colour)))
    hub = n * 0.07
    d.ellipse([c - hub, c - hub, c + hub, c + hub], fill=rgba(WHITE), outline=rgba(GREY_DARK), width=S)
    return down(img, PINWHEEL_PX, PINWHEEL_PX).convert("RGB")


def pinwheel_animation():
    """Writes resources/pictures/pinwheel.gif (resource /pictures/pinwheel.gif)."""
    frames = [pinwheel_frame(k * 360 / PINWHEEL_FRAMES) for k in range(PINWHEEL_FRAMES)]
    sheet = Image.new("RGB", (PINWHEEL_PX * 3, PINWHEEL_PX))
    for i, k in enumerate((0, 3, 5)):
        sheet.paste(frames[k], (i * PINWHEEL_PX, 0))
    palette = sheet.quantize(colors=256, method=Image.MEDIANCUT)
    indexed = [f.quantize(palette=palette, dither=Image.NONE) for f in frames]
    path = os.path.join(RES, "pictures", "pinwheel.gif")
    durations = [50] + [30] * (PINWHEEL_FRAMES - 1)
    indexed[0].save(path, save_all=True, append_images=indexed[1:], duration=durations, loop=0,
                    disposal=1, optimize=False)
    print(f"{os.path.relpath(path, ROOT)}: {PINWHEEL_PX}x{PINWHEEL_PX}, {len(indexed)} frames")
    return path
