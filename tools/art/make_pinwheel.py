#!/usr/bin/python3
"""Draws the busy notice's pinwheel into resources/pictures/pinwheel.gif.

Developer tool, not a build step: run it after changing the pinwheel and
commit the GIF. Needs python3-pil and python3-numpy.
"""
import scenes

if __name__ == "__main__":
    scenes.pinwheel_animation()
