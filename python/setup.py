"""The optional C part of hue-pygments: hue_pygments._tokens builds the
token list of a whole text in C. Without a C compiler or Python's headers
(Debian: python3-dev) it is left out and the lexers use the pure Python
path over ctypes, which gives the same tokens, slower."""

from setuptools import Extension, setup

setup(ext_modules=[Extension("hue_pygments._tokens", ["hue_pygments/_tokens.c"], optional=True)])
