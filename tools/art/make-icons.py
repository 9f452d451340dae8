"""The application icon at the sizes desktops ask for.

Writes dist/linux/icons/NxN/bladebow.png for the hicolor theme, each drawn at its own size
rather than scaled from one picture, so the small ones stay sharp.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ui_parts as U  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SIZES = (48, 64, 128, 256, 512)


def main():
    for size in SIZES:
        folder = os.path.join(ROOT, "dist", "linux", "icons", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        U.app_icon(size).write_to_png(os.path.join(folder, "bladebow.png"))


if __name__ == "__main__":
    main()
