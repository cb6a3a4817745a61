#!/usr/bin/env python3
"""One 80x25 screen as tmux gives it (capture-pane -e -p -N) turned into an
HTML page: the PC text palette, DejaVu Sans Mono, one cell per character.

    ansi_to_html.py < screen.ans > screen.html

Blinking cells are drawn in their visible phase.
"""
import html
import re
import sys

COLUMNS, ROWS = 80, 25
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

# The PC text palette in ANSI order (black, red, green, yellow, blue,
# magenta, cyan, white), dark then bright: PC blue 1 is ANSI blue, #0000AA.
PALETTE = [
    "#000000", "#AA0000", "#00AA00", "#AA5500", "#0000AA", "#AA00AA", "#00AAAA", "#AAAAAA",
    "#555555", "#FF5555", "#55FF55", "#FFFF55", "#5555FF", "#FF55FF", "#55FFFF", "#FFFFFF",
]
DEFAULT_FG, DEFAULT_BG = 7, 0

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][A-Za-z0-9]")


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = DEFAULT_FG, DEFAULT_BG, False, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 39:
                self.fg = DEFAULT_FG
            elif c == 49:
                self.bg = DEFAULT_BG
            elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                n = codes[i + 2]
                if n < 16:
                    if c == 38:
                        self.fg = n
                    else:
                        self.bg = n
                i += 2
            # blink (5, 25), underline and the rest change nothing drawn here
            i += 1

    def colours(self):
        fg = self.fg + 8 if self.bold and self.fg < 8 else self.fg
        fg, bg = PALETTE[fg], PALETTE[self.bg]
        return (bg, fg) if self.reverse else (fg, bg)


def cells(text):
    """The screen as rows of (character, foreground, background)."""
    pen = Pen()
    rows = []
    for line in text.split("\n")[:ROWS]:
        row = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                pen.apply(m.group(1))
                pos = m.end()
                continue
            m = OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            fg, bg = pen.colours()
            row.append((line[pos], fg, bg))
            pos += 1
        fg, bg = pen.colours()
        row = row[:COLUMNS] + [(" ", fg, bg)] * (COLUMNS - len(row))
        rows.append(row)
    while len(rows) < ROWS:
        rows.append([(" ", PALETTE[DEFAULT_FG], PALETTE[DEFAULT_BG])] * COLUMNS)
    return rows


def page(rows):
    out = [
        "<!DOCTYPE html><html><head><meta charset='utf-8'><style>",
        f"@font-face {{ font-family: 'Screen'; src: url('file://{FONT}'); }}",
        "html, body { margin: 0; padding: 0; background: #000; }",
        ".screen { font-family: 'Screen', 'DejaVu Sans Mono', monospace; font-size: 20px;"
        " line-height: 24px; width: max-content; }",
        ".row { height: 24px; overflow: hidden; white-space: pre; }",
        "</style></head><body><div class='screen'>",
    ]
    for row in rows:
        parts, run, style = [], "", None
        for ch, fg, bg in row:
            s = (fg, bg)
            if s != style and run:
                parts.append(f"<span style='color:{style[0]};background:{style[1]}'>{html.escape(run)}</span>")
                run = ""
            style = s
            run += ch
        if run:
            parts.append(f"<span style='color:{style[0]};background:{style[1]}'>{html.escape(run)}</span>")
        out.append("<div class='row'>" + "".join(parts) + "</div>")
    out.append("</div></body></html>")
    return "".join(out)


if __name__ == "__main__":
    sys.stdout.write(page(cells(sys.stdin.read())))
