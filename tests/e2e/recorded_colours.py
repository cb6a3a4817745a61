#!/usr/bin/env python3
"""The colours a text had where it went to the terminal, from a recording of
the program's output (tmux pipe-pane): for texts that last a moment and are
gone before a capture of the screen could see them.

    recorded_colours.py FILE TEXT   prints "fg=97 bg=44 blink=0" (SGR numbers
                                    of the first time TEXT was written in one
                                    colour), or exits 1 when it never was.
    recorded_colours.py FILE TEXT --count   prints how often it was written.

Only SGR changes are followed; every other control sequence is skipped, so
TEXT must be written without a cursor move inside it.
"""
import re
import sys

SEQ = re.compile(r"\x1b\[([0-9;:?<=>]*)([@-~])|\x1b[()][0-9A-Za-z]|\x1b[=>78MDEcH]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)")


def sgr(state, params):
    nums = [int(p) if p.isdigit() else 0 for p in (params.replace(":", ";").split(";") if params else ["0"])]
    i = 0
    while i < len(nums):
        n = nums[i]
        if n == 0:
            state.update(fg="default", bg="default", blink=0)
        elif n == 5:
            state["blink"] = 1
        elif n == 25:
            state["blink"] = 0
        elif 30 <= n <= 37 or 90 <= n <= 97:
            state["fg"] = str(n)
        elif 40 <= n <= 47 or 100 <= n <= 107:
            state["bg"] = str(n)
        elif n == 39:
            state["fg"] = "default"
        elif n == 49:
            state["bg"] = "default"
        elif n in (38, 48) and i + 2 < len(nums) and nums[i + 1] == 5:
            c = nums[i + 2]  # 256 colours: the 16 first as their short forms
            base = (30 if n == 38 else 40) if c < 8 else (90 if n == 38 else 100)
            state["fg" if n == 38 else "bg"] = str(base + c % 8) if c < 16 else "%d;5;%d" % (n, c)
            i += 2
        i += 1


def written(data):
    """Yields (text, state) for each run of text written in one state."""
    state = {"fg": "default", "bg": "default", "blink": 0}
    pos = 0
    for m in SEQ.finditer(data):
        if m.start() > pos:
            yield data[pos:m.start()], dict(state)
        if m.group(2) == "m" and not (m.group(1) or "").startswith(("?", ">", "<", "=")):
            sgr(state, m.group(1))
        pos = m.end()
    if pos < len(data):
        yield data[pos:], dict(state)


def main():
    path, text = sys.argv[1], sys.argv[2]
    data = open(path, "rb").read().decode("utf-8", "replace")
    runs = [(t, s) for t, s in written(data) if text in t]
    if "--count" in sys.argv[3:]:
        print(sum(t.count(text) for t, _ in runs))
        return 0
    if not runs:
        return 1
    s = runs[0][1]
    print("fg=%s bg=%s blink=%d" % (s["fg"], s["bg"], s["blink"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
