"""Character atlases: the hero, the enemies and the form-switch effect.

Writes to data/sprites/characters/ (run from the repository root with Debian's python3):

  hero.json             swordsman_idle, swordsman_run, swordsman_jump, swordsman_fall,
                        swordsman_attack, swordsman_hurt, swordsman_death, swordsman_revive,
                        archer_idle, archer_run, archer_jump, archer_fall, archer_attack,
                        archer_hurt, archer_death, archer_revive; sprite hero_arrow
  effects.json          switch_effect; water_splash (pivot on the water line, centred)
  enemy_swordsman.json  enemy_swordsman_idle, enemy_swordsman_walk, enemy_swordsman_attack,
                        enemy_swordsman_hurt, enemy_swordsman_death
  enemy_archer.json     enemy_archer_idle, enemy_archer_walk, enemy_archer_shoot,
                        enemy_archer_hurt, enemy_archer_death; sprites enemy_arrow_right,
                        enemy_arrow_left
  snake.json            snake_crawl, snake_hurt, snake_death
  boss.json             boss_idle, boss_walk, boss_leg_attack, boss_baton_attack, boss_hurt,
                        boss_death; sprites boss_healthbar_frame, boss_healthbar_fill

Marks: "step" on footfalls of runs and walks; "hit" on the sword strike frames; "release"
when an arrow leaves the bow (the enemy archer also has "bow", the bow sound, just before);
the boss's attacks carry "zone_on", "strike" and "zone_off"; its death "death_sound".

Everything faces right except the enemy archer, whose art faces left: at a positive
horizontal scale it shoots its left-flying arrow. Character pivots are on the ground
between the feet; arrows, the effect and the health bar pictures pivot at their centre
(the fill at its left end, so scaling it shortens it towards the left).

Give atlas names as arguments to rebuild only those.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from atlas import Atlas  # noqa: E402
import character_boss  # noqa: E402
import character_effects  # noqa: E402
import character_humans as humans  # noqa: E402
import character_moves as moves  # noqa: E402
import character_snake  # noqa: E402
from character_rig import Build, add_clip  # noqa: E402

OUT = os.path.join(HERE, "..", "..", "data", "sprites", "characters")

HUMAN_CANVAS = (5.6, 3.4, (2.8, 3.0))  # width, height, pivot (all in world units)


def human_atlas(atlas, prefix, look, clips, build, mirror=False):
    def draw(ctx, p):
        humans.draw_human(ctx, build, look, p)
    for action, (poses, fps, loop, marks) in clips.items():
        add_clip(atlas, f"{prefix}_{action}", poses, fps, loop, marks, draw, HUMAN_CANVAS,
                 mirror=mirror)


def hero():
    atlas = Atlas("hero")
    build = Build()
    human_atlas(atlas, "swordsman", humans.HERO_SWORDSMAN, moves.swordsman_clips(), build)
    human_atlas(atlas, "archer", humans.HERO_ARCHER, moves.archer_clips(), build)
    surf, pivot = character_effects.arrow(humans.HERO_ARCHER, 0.76)
    atlas.add_sprite("hero_arrow", surf, pivot)
    return atlas


def enemy_swordsman():
    atlas = Atlas("enemy_swordsman")
    build = Build().scaled(1.0, chest=0.18, waist=0.155, upper_r=(0.082, 0.07),
                           thigh_r=(0.106, 0.088))
    human_atlas(atlas, "enemy_swordsman", humans.ENEMY_SWORDSMAN,
                moves.swordsman_clips(enemy=True), build)
    return atlas


def enemy_archer():
    atlas = Atlas("enemy_archer")
    human_atlas(atlas, "enemy_archer", humans.ENEMY_ARCHER, moves.archer_clips(enemy=True),
                Build(), mirror=True)
    for name, mirror in (("enemy_arrow_right", False), ("enemy_arrow_left", True)):
        surf, pivot = character_effects.arrow(humans.ENEMY_ARCHER, 0.76, mirror=mirror)
        atlas.add_sprite(name, surf, pivot)
    return atlas


BUILDERS = {"hero": hero, "effects": character_effects.effects,
            "enemy_swordsman": enemy_swordsman, "enemy_archer": enemy_archer,
            "snake": character_snake.snake, "boss": character_boss.boss}


def main():
    only = sys.argv[1:]  # atlas names, to rebuild just those; none means all
    for name in only:
        if name not in BUILDERS:
            sys.exit(f"make-characters: unknown atlas '{name}' (known: {', '.join(BUILDERS)})")
    for name, build in BUILDERS.items():
        if not only or name in only:
            build().save(OUT)


if __name__ == "__main__":
    main()
