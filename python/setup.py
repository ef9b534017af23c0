"""hue-pygments' build: the lexers, the optional C part, and libhue itself
when the package is to carry it.

Where the lexers' libhue comes from is said, when pip builds the package, by
HUE_PYGMENTS_LIBHUE:

  HUE_PYGMENTS_LIBHUE=/path/to/hue/build/release   a hue build folder
  HUE_PYGMENTS_LIBHUE=/path/to/libhue.a            or its libhue.a
      libhue.a (every language compiled in) is linked into the package as
      hue_pygments/native/libhue.so.1, with the C++ runtime inside it
      (-static-libstdc++ -static-libgcc): the package needs nothing but
      glibc and Pygments. The wheel is tagged manylinux_2_X_x86_64, X the
      newest GLIBC_2.X that its native files need (read from them with
      readelf, from binutils). A folder may also be an install prefix
      (lib/libhue.a) or a library folder (libhue.a). Linking needs a C++
      compiler (c++, or $CXX).
  HUE_PYGMENTS_LIBHUE=system
      no libhue inside: the lexers load the one the machine has when they
      first scan (the system's library search finds Debian's libhue1;
      HUE_PREFIX and HUE_LIBRARY name others). The Debian package is built
      this way.

Unset, the build stops and says this. A relative path is taken from this
folder (pip builds here): give an absolute one.

The C part, hue_pygments._tokens, is built when a C compiler and Python's
headers (Debian: python3-dev) are there; without it the lexers build their
tokens in Python over ctypes, the same tokens, slower. It does not link
libhue.
"""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:
    from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
SONAME = "libhue.so.1"
# Of the libraries a manylinux wheel may need: glibc's, and its loader.
GLIBC_LIBRARIES = {"libc.so.6", "libm.so.6", "libdl.so.2", "librt.so.1", "libpthread.so.0", "libutil.so.1",
                   "libresolv.so.2", "libnsl.so.1", "ld-linux-x86-64.so.2"}
# Only the C interface leaves the library.
EXPORTS = "{ global: hue_*; local: *; };\n"


class LibhueError(SystemExit):
    def __init__(self, text):
        super().__init__("hue-pygments: " + text)


def libhue_source():
    """The libhue.a to link in, or None for the system's libhue."""
    given = os.environ.get("HUE_PYGMENTS_LIBHUE", "")
    if given == "system":
        return None
    if not given:
        raise LibhueError(
            "where is libhue to come from? Set HUE_PYGMENTS_LIBHUE to a hue build folder (scripts/build.sh "
            "release makes build/release) or to a libhue.a, to link libhue into the package; or to 'system' to "
            "use the libhue installed on this machine (Debian's libhue1, or HUE_PREFIX naming a cmake --install "
            "prefix). See the top of python/setup.py.")
    path = os.path.abspath(given)
    tried = [path] if not os.path.isdir(path) else [
        os.path.join(path, *parts) for parts in (("libhue", "libhue.a"), ("libhue.a",), ("lib", "libhue.a"))]
    found = next((p for p in tried if os.path.isfile(p)), None)
    if found is None:
        raise LibhueError("HUE_PYGMENTS_LIBHUE=%s: no libhue.a there (looked at %s)" % (given, ", ".join(tried)))
    return found


def elf_needs(path):
    """The libraries and GLIBC_2.X versions (X) the ELF file `path` needs,
    read with readelf."""
    readelf = os.environ.get("READELF") or shutil.which("readelf")
    if readelf is None:
        raise LibhueError("readelf (binutils) is needed to tag the wheel by the glibc its files need")
    text = subprocess.run([readelf, "--wide", "--dynamic", "--version-info", path], check=True,
                          capture_output=True, text=True).stdout
    libraries = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", text)
    needs = text[text.find("Version needs section"):]
    versions = [int(x) for x in re.findall(r"Name: GLIBC_2\.(\d+)\b", needs)]
    return libraries, versions


def is_elf(path):
    with open(path, "rb") as f:
        return f.read(4) == b"\x7fELF"


class BuildExt(build_ext):
    """The C part (optional), then libhue linked from libhue.a into the
    package's native/ folder when it is to carry it."""

    def run(self):
        super().run()
        archive = libhue_source()
        package = os.path.dirname(self.get_ext_fullpath("hue_pygments._tokens"))
        target = os.path.join(package, "native", SONAME)
        if archive is None:
            # No libhue left over from an earlier build that carried one.
            if not self.inplace and os.path.exists(target):
                os.remove(target)
                os.rmdir(os.path.dirname(target))
            return
        os.makedirs(os.path.dirname(target), exist_ok=True)
        os.makedirs(self.build_temp, exist_ok=True)
        exports = os.path.join(self.build_temp, "libhue.exports")
        with open(exports, "w") as f:
            f.write(EXPORTS)
        compiler = os.environ.get("CXX") or "c++"
        command = [compiler, "-shared", "-o", target, "-Wl,-soname," + SONAME, "-Wl,--whole-archive", archive,
                   "-Wl,--no-whole-archive", "-static-libstdc++", "-static-libgcc", "-Wl,--version-script=" + exports,
                   "-Wl,--as-needed", "-s", "-pthread", "-ldl", "-lm"]
        print(" ".join(command))
        try:
            subprocess.run(command, check=True)
        except (OSError, subprocess.CalledProcessError) as error:
            raise LibhueError("linking libhue from %s failed (%s): a C++ compiler and the static C++ runtime "
                              "(Debian: g++) are needed" % (archive, error))
        self.linked = [target]

    def get_outputs(self):
        return super().get_outputs() + getattr(self, "linked", [])


class BdistWheel(bdist_wheel):
    """A wheel carrying libhue is tagged manylinux_2_X_x86_64, X the newest
    glibc its ELF files need; otherwise as the platform is."""

    def get_tag(self):
        python, abi, platform = super().get_tag()
        if libhue_source() is None or platform != "linux_x86_64":
            return python, abi, platform
        newest, outside = 0, set()
        for folder, _, names in os.walk(self.bdist_dir):
            for name in names:
                path = os.path.join(folder, name)
                if is_elf(path):
                    libraries, versions = elf_needs(path)
                    outside.update(set(libraries) - GLIBC_LIBRARIES)
                    newest = max([newest] + versions)
        if outside or not newest:
            print("hue-pygments: not a manylinux wheel: its files need %s" % ", ".join(sorted(outside)),
                  file=sys.stderr)
            return python, abi, platform
        return python, abi, "manylinux_2_%d_x86_64" % newest


# Checked before anything is built, so that pip stops at once (a source
# archive, which carries no binaries, needs no answer).
if "sdist" not in sys.argv:
    libhue_source()
setup(ext_modules=[Extension("hue_pygments._tokens", ["hue_pygments/_tokens.c"], optional=True)],
      cmdclass={"build_ext": BuildExt, "bdist_wheel": BdistWheel})
