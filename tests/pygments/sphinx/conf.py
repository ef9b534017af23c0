# A Sphinx project that colours the hue languages through hue-pygments.
project = "hue-pygments"
extensions = []
pygments_style = "default"
html_theme = "alabaster"
exclude_patterns = ["_build"]
