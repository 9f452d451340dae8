"""Interface art: on-screen controls, HUD, panels, buttons, icons, logo, menu backdrop,
the application icon, and the opening, story and end pictures.

Writes data/sprites/ui/ui.{png,json} (every interface picture: the menu's atlas),
data/sprites/ui/hud.{png,json} (the pictures that templates and level maps name in it:
the levels' atlas, so that a level does not hold the menu's art), data/sprites/ui/icon.png
and data/sprites/story/story.{png,json}. Pictures are drawn at their 1080p screen size;
the full-screen ones at 960x540 (the game scales them up).
"""

import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from atlas import Atlas  # noqa: E402
import ui_parts as U  # noqa: E402
import ui_scenes as S  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
UI_DIR = os.path.join(ROOT, "data", "sprites", "ui")
STORY_DIR = os.path.join(ROOT, "data", "sprites", "story")

TOUCH = {
    # name: (size in px, icon, icon half-size as a share of the size)
    "btn_left": (176, U.icon_arrow("left"), 0.3),
    "btn_right": (176, U.icon_arrow("right"), 0.3),
    "btn_jump": (196, U.icon_jump(), 0.3),
    "btn_attack_sword": (196, U.icon_sword(), 0.32),
    "btn_attack_bow": (196, U.icon_bow(), 0.32),
    "btn_switch": (176, U.icon_switch(), 0.34),
    "btn_pause": (152, U.icon_pause(), 0.26),
}

ICON_BUTTONS = {
    "icon_play": ("#4cbf4f", U.icon_play()),
    "icon_restart": ("#f0902a", U.icon_restart()),
    "icon_menu": ("#3b7dd8", U.icon_menu()),
    "icon_next": ("#4cbf4f", U.icon_next()),
    "icon_settings": ("#7a5cc9", U.icon_settings()),
    "icon_info": ("#2fa3c7", U.icon_info()),
    "icon_back": ("#f0902a", U.icon_back()),
    "icon_close": ("#d9463b", U.icon_close()),
    "sound_on": ("#4cbf4f", U.icon_sound_on()),
    "sound_off": ("#8e8a9c", U.icon_sound_off()),
}

LANGUAGES = {"lang_en": ("EN", "#3b5fc0"), "lang_ru": ("RU", "#c0392b"),
             "lang_az": ("AZ", "#1f9a8a")}

SPINNER_FRAMES = 10

# Where the levels' side names its interface pictures: templates and level maps.
HUD_USERS = (os.path.join(ROOT, "data", "resources", "*.json"),
             os.path.join(ROOT, "data", "levels", "*.tmj"))
HUD_REFERENCE = re.compile(r"sprites/ui/hud\.json#(\w+)")


def hud_names(known):
    """The pictures that templates and level maps name in the levels' atlas. One the
    interface art lacks stops the script, naming the file that asks for it."""
    names = set()
    for pattern in HUD_USERS:
        for path in sorted(glob.glob(pattern)):
            with open(path, encoding="utf-8") as f:
                for name in HUD_REFERENCE.findall(f.read()):
                    if name not in known:
                        raise SystemExit(f"{os.path.relpath(path, ROOT)}: "
                                         f"sprites/ui/hud.json#{name}: no such interface picture")
                    names.add(name)
    return names


def single(draw, w, h):
    surf, ctx = U.canvas(w, h)
    draw(ctx)
    return surf


def build_ui():
    atlas = Atlas("ui")
    for name, (size, icon, share) in TOUCH.items():
        atlas.add_sprite(name, U.touch_button(size, icon, False, size * share))
        atlas.add_sprite(name + "_pressed", U.touch_button(size, icon, True, size * share))

    frame_w, frame_h = 440, 60
    surf, border = U.health_frame(frame_w, frame_h)
    atlas.add_sprite("healthbar_frame", surf, border=border)
    inset = U.HEALTH_INSET
    surf, border = U.health_fill(frame_w - 2 * inset, frame_h - 2 * inset)
    # pivot on the left end: the bar shrinks towards it
    atlas.add_sprite("healthbar_fill", surf, pivot=(0, (frame_h - 2 * inset) / 2), border=border)
    atlas.add_sprite("icon_heart", single(lambda c: U.draw_heart(c, 36, 38, 30, 4), 72, 72))

    surf, border = U.score_panel(320, 88)
    atlas.add_sprite("score_panel", surf, border=border)
    atlas.add_sprite("icon_coin", single(lambda c: U.draw_coin(c, 36, 36, 31, 4), 72, 72))

    surf, border = U.panel(640, 480)
    atlas.add_sprite("panel", surf, border=border)
    surf, border = U.panel(192, 192, dark=True)
    atlas.add_sprite("panel_dark", surf, border=border)

    for name, kw in (("button", {}), ("button_pressed", {"pressed": True}),
                     ("button_disabled", {"disabled": True})):
        surf, border = U.wide_button(360, 112, "#f0a830", **kw)
        atlas.add_sprite(name, surf, border=border)

    for name, (colour, icon) in ICON_BUTTONS.items():
        atlas.add_sprite(name, U.round_icon_button(128, colour, icon))

    for name, kind in (("slider_track", "track"), ("slider_fill", "fill")):
        surf, border = U.slider_piece(480, 40, kind)
        atlas.add_sprite(name, surf, border=border)
    atlas.add_sprite("slider_knob", U.slider_knob(72))

    atlas.add_sprite("music_icon", single(lambda c: U.draw_icon(c, 48, 48, 38, U.icon_music()),
                                          96, 96))
    atlas.add_sprite("sfx_icon", single(lambda c: U.draw_icon(c, 48, 48, 40, U.icon_sfx()),
                                        96, 96))
    atlas.add_sprite("lock", single(lambda c: U.draw_lock(c, 48, 40, 40, 4), 96, 96))

    for prefix, size in (("star", 72), ("star_big", 200)):
        ol = 4 if size < 100 else 7
        for lit in (True, False):
            name = f"{prefix}_{'lit' if lit else 'unlit'}"
            atlas.add_sprite(name, single(
                lambda c, s=size, lt=lit, o=ol: U.draw_star(c, s / 2, s / 2, s / 2 - o - 2, lt, o),
                size, size))

    for name, (letters, colour) in LANGUAGES.items():
        atlas.add_sprite(name, U.lang_badge(128, letters, colour))

    atlas.add_sprite("level_button", U.level_button(160, False))
    atlas.add_sprite("level_button_locked", U.level_button(160, True))

    frames = []
    for i in range(SPINNER_FRAMES):
        frames.append(f"loading_spinner_{i}")
        atlas.add_sprite(frames[-1], U.spinner_frame(128, i, SPINNER_FRAMES))
    atlas.add_clip("loading_spinner", frames, fps=12, loop=True)

    logo = U.game_logo()
    atlas.add_sprite("game_logo", logo)
    atlas.add_sprite("menu_background", S.menu_background())
    atlas.save(UI_DIR)
    atlas.subset("hud", hud_names({s[0] for s in atlas.sprites})).save(UI_DIR)
    U.app_icon(256).write_to_png(os.path.join(UI_DIR, "icon.png"))
    return logo


def build_story(logo):
    atlas = Atlas("story")
    atlas.add_sprite("opening_0", S.opening_0())
    atlas.add_sprite("opening_1", S.opening_1())
    atlas.add_sprite("opening_2", S.opening_2(logo))
    atlas.add_sprite("story_page_0", S.story_page_0())
    atlas.add_sprite("story_page_1", S.story_page_1())
    atlas.add_sprite("story_page_2", S.story_page_2())
    atlas.add_sprite("end_scene", S.end_scene())
    atlas.save(STORY_DIR)


def main():
    logo = build_ui()
    build_story(logo)


if __name__ == "__main__":
    main()
