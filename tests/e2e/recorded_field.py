#!/usr/bin/env python3
"""What a field of the screen showed over time, from a recording of the
program's output (tmux pipe-pane): for values that last a moment and are
gone before a capture of the screen could see them, such as the last count
of aviorn's day before " WAIT " covers it.

    recorded_field.py FILE ROW COL WIDTH   prints the field's text each time
                                           it changed, one line each

The field is read between two control sequences, so a text written in one
piece is never seen half-way. Followed: cursor moves (CUP, HPA, VPA, CUF,
CUB, CR, LF, BS), erasing (ECH, EL, ED 2), repeats (REP), text; every other
sequence is skipped.
"""
import re
import sys

SEQ = re.compile(r"\x1b\[([0-9;:?<=>]*)([@-~])|\x1b[()][0-9A-Za-z]|\x1b[=>78MDEcH]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|[\x00-\x1f]")
ROWS, COLS = 25, 80


def main():
    path, row, col, width = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    data = open(path, "rb").read().decode("utf-8", "replace")
    screen = [[" "] * COLS for _ in range(ROWS)]
    y = x = 0
    last_char = " "
    shown = []

    def put(ch):
        nonlocal x, y, last_char
        if x >= COLS:  # a pending wrap
            x, y = 0, min(y + 1, ROWS - 1)
        screen[y][x] = ch
        last_char = ch
        x += 1

    def snapshot():
        text = "".join(screen[row - 1][col - 1:col - 1 + width])
        if not shown or shown[-1] != text:
            shown.append(text)

    pos = 0
    for m in SEQ.finditer(data):
        for ch in data[pos:m.start()]:
            put(ch)
        pos = m.end()
        snapshot()
        s = m.group(0)
        if m.group(2):
            params, final = m.group(1), m.group(2)
            if params.startswith(("?", ">", "<", "=")):
                continue
            nums = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else []
            n = nums[0] if nums and nums[0] > 0 else 1
            if final in "Hf":
                y = (nums[0] if nums and nums[0] else 1) - 1
                x = (nums[1] if len(nums) > 1 and nums[1] else 1) - 1
            elif final == "G":
                x = n - 1
            elif final == "d":
                y = n - 1
            elif final == "C":
                x = min(x + n, COLS - 1)
            elif final == "D":
                x = max(x - n, 0)
            elif final == "A":
                y = max(y - n, 0)
            elif final == "B":
                y = min(y + n, ROWS - 1)
            elif final == "X":
                for i in range(x, min(x + n, COLS)):
                    screen[y][i] = " "
            elif final == "K":
                mode = nums[0] if nums else 0
                rng = range(x, COLS) if mode == 0 else range(0, x + 1) if mode == 1 else range(COLS)
                for i in rng:
                    screen[y][i] = " "
            elif final == "J" and (nums[0] if nums else 0) == 2:
                screen = [[" "] * COLS for _ in range(ROWS)]
            elif final == "b":
                for _ in range(n):
                    put(last_char)
        elif s == "\r":
            x = 0
        elif s == "\n":
            y = min(y + 1, ROWS - 1)
        elif s == "\b":
            x = max(x - 1, 0)
        y, x = min(max(y, 0), ROWS - 1), min(max(x, 0), COLS)
    for ch in data[pos:]:
        put(ch)
    snapshot()
    for text in shown:
        print(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
