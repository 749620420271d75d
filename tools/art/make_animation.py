#!/usr/bin/python3
"""Draws the About window's animation into resources/pictures/about-puzzle.gif.

Developer tool, not a build step: run it after changing the animation and
commit the GIF. Needs python3-pil, python3-numpy and fonts-dejavu-core.
"""
import scenes

if __name__ == "__main__":
    scenes.about_animation()
