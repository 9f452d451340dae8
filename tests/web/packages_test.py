#!/usr/bin/env python3
"""tools/web/packages over a small data folder: each picture and sound goes with the scenes
that name it, however they name it, and what no scene names is left to "rest"."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

PACKAGER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "web", "packages")

# Media (None) hold their own names; the rest are JSON documents.
FILES = {
    "scenes.json": {"scenes": ["scenes/menu.json", "levels/one.tmj", "levels/two.tmj"]},
    "scenes/menu.json": {"objects": [{"components": [{"type": "Image", "sprite": "sprites/ui.json#logo"}]}]},
    "sprites/ui.json": {"image": "ui.png"},
    "sprites/ui.png": None,
    # A level names music beside itself, a template by its name, a sound by its bare name.
    "levels/one.tmj": {"layers": [{"image": "../sprites/far.png"}],
                       "properties": [{"value": "../audio/music/one.ogg"}, {"value": "Coin"},
                                      {"value": "hit"}]},
    "levels/two.tmj": {"properties": [{"value": "Coin"}]},
    "resources/Coin.json": {"objects": [{"components": [{"type": "Animator", "controller": "animators/coin.json"}]}]},
    "animators/coin.json": {"states": [{"frames": "sprites/coin.json#spin"}]},
    "sprites/coin.json": {"image": "coin.png"},
    "sprites/coin.png": None,
    "sprites/far.png": None,
    "sprites/far.json": {"image": "far.png"},
    "audio/music/one.ogg": None,
    "audio/sfx/hit.ogg": None,
    "audio/sfx/unused.ogg": None,
}


class PackagesTest(unittest.TestCase):
    def test_media_go_with_the_scenes_that_name_them(self):
        with tempfile.TemporaryDirectory() as root:
            data, out = os.path.join(root, "data"), os.path.join(root, "out")
            for name, content in FILES.items():
                os.makedirs(os.path.dirname(os.path.join(data, name)), exist_ok=True)
                with open(os.path.join(data, name), "w") as f:
                    f.write(json.dumps(content) if content else name)
            subprocess.run([sys.executable, PACKAGER, data, out], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(out, "packages.json")) as f:
                manifest = json.load(f)
            files = {name: [entry[0] for entry in table["files"]] for name, table in manifest["packages"].items()}
            text = sorted(n for n in FILES if not n.endswith((".png", ".ogg")))
            self.assertEqual(files, {
                "menu": sorted(text + ["sprites/ui.png"]),
                "one": ["audio/music/one.ogg", "audio/sfx/hit.ogg", "sprites/far.png"],
                "one-two": ["sprites/coin.png"],
                "rest": ["audio/sfx/unused.ogg"],
            })
            self.assertEqual(manifest["scenes"], {"scenes/menu.json": ["menu"], "levels/one.tmj": ["menu", "one", "one-two"],
                                                  "levels/two.tmj": ["menu", "one-two"]})
            self.assertEqual((manifest["first"], manifest["background"]), ("menu", ["rest"]))
            for name, table in manifest["packages"].items():
                with open(os.path.join(out, "data", name + ".data"), "rb") as f:
                    blob = f.read()
                self.assertEqual(len(blob), table["bytes"])
                for file, offset, size in table["files"]:
                    with open(os.path.join(data, file), "rb") as f:
                        self.assertEqual(blob[offset:offset + size], f.read(), file)


if __name__ == "__main__":
    unittest.main()
