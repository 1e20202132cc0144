#!/usr/bin/python3
"""Draws the program's embedded pictures into this folder.

Run it by hand after changing a drawing (Debian's python3 with python3-pil):

    /usr/bin/python3 image/make_images.py

The PNG files are committed; the build only packs them (images.qrc).
Every picture is drawn at four times its size and scaled down, which gives
smooth edges without an anti-aliasing drawing library.
"""

import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling factor

BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    """An RGBA drawing surface in the picture's own pixel units."""

    def __init__(self, size, background=CLEAR):
        self.size = size
        self.img = Image.new("RGBA", (size * SS, size * SS), background)
        self.draw = ImageDraw.Draw(self.img)

    def s(self, v):
        return round(v * SS)

    def box(self, x0, y0, x1, y1):
        return [self.s(x0), self.s(y0), self.s(x1), self.s(y1)]

    def rounded(self, x0, y0, x1, y1, radius, fill=None, outline=None, width=0):
        self.draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius=self.s(radius),
                                    fill=fill, outline=outline, width=self.s(width))

    def ellipse(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        self.draw.ellipse(self.box(x0, y0, x1, y1), fill=fill, outline=outline, width=self.s(width))

    def line(self, points, fill, width):
        pts = [(self.s(x), self.s(y)) for x, y in points]
        self.draw.line(pts, fill=fill, width=self.s(width), joint="curve")
        # Round caps: PIL draws square ends.
        r = width / 2
        for x, y in (points[0], points[-1]):
            self.ellipse(x - r, y - r, x + r, y + r, fill=fill)

    def polygon(self, points, fill=None, outline=None, width=0):
        pts = [(self.s(x), self.s(y)) for x, y in points]
        self.draw.polygon(pts, fill=fill, outline=outline, width=self.s(width) if outline else 0)

    def arc(self, x0, y0, x1, y1, start, end, fill, width):
        self.draw.arc(self.box(x0, y0, x1, y1), start, end, fill=fill, width=self.s(width))

    def result(self):
        return self.img.resize((self.size, self.size), Image.LANCZOS)


def save(img, name):
    img.save(os.path.join(HERE, name), optimize=True)


def app_icon():
    """A white shield with a keyhole on a dark grey rounded square."""
    c = Canvas(64)
    c.rounded(2, 2, 62, 62, 12, fill=(48, 50, 54, 255))
    shield = [(32, 10), (49, 16), (48, 34), (42, 46), (32, 54), (22, 46), (16, 34), (15, 16)]
    c.polygon(shield, fill=WHITE)
    grey = (48, 50, 54, 255)
    c.ellipse(27.5, 22, 36.5, 31, fill=grey)
    c.polygon([(29.5, 29), (34.5, 29), (36, 42), (28, 42)], fill=grey)
    return c.result()


def magnifier():
    """A black magnifying glass with a cross in the lens, as a palette image."""
    c = Canvas(512)
    c.ellipse(56, 56, 356, 356, outline=BLACK, width=36)
    c.line([(316, 316), (456, 456)], BLACK, 56)
    c.line([(156, 156), (256, 256)], BLACK, 30)
    c.line([(256, 156), (156, 256)], BLACK, 30)
    rgba = c.result()
    # Palette picture: black with graded transparency kept in the palette.
    alpha = rgba.getchannel("A")
    pal = Image.new("P", rgba.size)
    palette = []
    for i in range(256):
        palette += [0, 0, 0]
    pal.putpalette(palette)
    pal.putdata(list(alpha.getdata()))
    pal.info["transparency"] = bytes(range(256))
    return pal


def shred():
    """Black outline of a sheet of paper above shredder strips."""
    c = Canvas(256)
    w = 10
    # The sheet with a folded corner.
    c.polygon([(68, 24), (160, 24), (188, 52), (188, 128), (68, 128)], outline=BLACK, width=w)
    c.line([(158, 24), (158, 54), (188, 54)], BLACK, w)
    for y in (60, 82, 104):
        c.line([(90, y), (140, y)], BLACK, 8)
    # The shredder's mouth.
    c.rounded(36, 128, 220, 156, 8, outline=BLACK, width=w)
    # Strips coming out below.
    for i, x in enumerate(range(72, 200, 24)):
        length = 212 if i % 2 == 0 else 230
        c.line([(x, 164), (x, length)], BLACK, 9)
    return c.result()


def language():
    """A globe between two circular arrows, with a Latin A and a CJK character."""
    c = Canvas(1024)
    w = 34
    # Globe.
    c.ellipse(322, 322, 702, 702, outline=BLACK, width=w)
    c.ellipse(432, 322, 592, 702, outline=BLACK, width=w - 8)
    c.line([(336, 512), (688, 512)], BLACK, w - 8)
    c.line([(362, 412), (662, 412)], BLACK, w - 12)
    c.line([(362, 612), (662, 612)], BLACK, w - 12)
    c.line([(512, 322), (512, 702)], BLACK, w - 8)
    # Two circular arrows around the globe.
    # PIL counts angles clockwise from three o'clock: the arrows run through
    # the top-right and bottom-left corners, leaving room for the letters.
    c.arc(150, 150, 874, 874, 280, 350, BLACK, w)
    c.arc(150, 150, 874, 874, 100, 170, BLACK, w)
    for angle, direction in ((350, 1), (170, 1)):
        a = math.radians(angle)
        cx, cy = 512 + 362 * math.cos(a), 512 + 362 * math.sin(a)
        tx, ty = -math.sin(a) * direction, math.cos(a) * direction  # tangent
        nx, ny = math.cos(a), math.sin(a)
        tip = (cx + tx * 70, cy + ty * 70)
        c.polygon([tip, (cx + nx * 50, cy + ny * 50), (cx - nx * 50, cy - ny * 50)], fill=BLACK)
    # The Latin letter A, top left.
    c.line([(110, 330), (180, 110), (250, 330)], BLACK, 30)
    c.line([(135, 255), (225, 255)], BLACK, 26)
    # A CJK character (wen), bottom right, drawn from its strokes.
    c.line([(840, 690), (860, 730)], BLACK, 26)
    c.line([(760, 750), (940, 750)], BLACK, 26)
    c.line([(900, 760), (790, 930)], BLACK, 26)
    c.line([(800, 770), (950, 930)], BLACK, 26)
    return c.result()


def dropdownlist():
    """Black outline of a drop-down list: a field with an up-arrow button above three lines."""
    c = Canvas(256)
    w = 10
    c.rounded(20, 28, 236, 92, 10, outline=BLACK, width=w)
    c.line([(172, 34), (172, 86)], BLACK, w)
    c.polygon([(204, 48), (188, 72), (220, 72)], fill=BLACK)  # the arrow points up
    c.line([(40, 60), (140, 60)], BLACK, 8)
    c.rounded(20, 112, 236, 236, 10, outline=BLACK, width=w)
    for y in (144, 174, 204):
        c.line([(44, y), (212, y)], BLACK, 9)
    return c.result()


def info():
    """A light grey disc with a white letter i."""
    c = Canvas(256)
    c.ellipse(8, 8, 248, 248, fill=(200, 200, 200, 255))
    c.ellipse(113, 52, 143, 82, fill=WHITE)
    c.rounded(114, 104, 142, 204, 12, fill=WHITE)
    return c.result()


def select():
    """Three stacked rounded frames and a mouse pointer, grey with alpha."""
    c = Canvas(980)
    w = 36
    for i, y in enumerate((90, 350, 610)):
        c.rounded(90, y, 760, y + 200, 40, outline=BLACK, width=w)
        c.line([(170, y + 100), (470 - i * 60, y + 100)], BLACK, 30)
    pointer = [(600, 420), (600, 880), (700, 780), (770, 930), (840, 900), (770, 750), (900, 750)]
    c.polygon(pointer, fill=WHITE, outline=BLACK, width=24)
    return c.result().convert("LA")


def main():
    save(app_icon(), "app.png")
    save(magnifier(), "magnifier.png")
    save(shred(), "shred.png")
    save(language(), "language.png")
    save(dropdownlist(), "dropdownlist.png")
    save(info(), "info.png")
    save(select(), "select.png")


if __name__ == "__main__":
    main()
