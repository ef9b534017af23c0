"""The hue-pygments wheel, read as pip and the manylinux policy read it.

  python3 wheel_check.py WHEEL [--refuses]

Every ELF file in the wheel is read here (its dynamic section and the
symbol versions it needs), and the wheel must have:
  - the platform tag manylinux_2_X_x86_64, in its name and in its WHEEL
    file, X the newest GLIBC_2.X that any of its ELF files needs;
  - no library needed beyond glibc's own that the policy lists (and the
    dynamic loader): the C++ runtime is linked in, not needed;
  - libhue inside (hue_pygments/native/libhue.so.1), and no file stored
    twice (the same bytes under two names, as a copied symbolic link is);
  - Pygments as its only requirement, and a description that sends no one
    to a README the wheel does not hold.

With --refuses the checks are checked: wheels each made wrong in one way
from WHEEL must each be refused for that fault, and WHEEL accepted.
Prints what is wrong and exits 1 when anything is.
"""

import email.parser
import hashlib
import os
import re
import struct
import sys
import tempfile
import zipfile

LIBHUE = "hue_pygments/native/libhue.so.1"
EM_X86_64 = 62
SHT_DYNAMIC, SHT_GNU_VERNEED = 6, 0x6FFFFFFE
DT_NULL, DT_NEEDED = 0, 1
# What the manylinux policy lets a wheel need from the system, of glibc's
# libraries; the dynamic loader is always there. The policy also lists
# libgcc_s and libstdc++ (under limits on their versions): this wheel links
# them in, so it needs neither.
ALLOWED = {"libc.so.6", "libm.so.6", "libdl.so.2", "librt.so.1", "libpthread.so.0", "libutil.so.1",
           "libresolv.so.2", "libnsl.so.1", "ld-linux-x86-64.so.2"}
TAG = re.compile(r"-(\w+)-(\w+)-(\w+)\.whl$")
MANYLINUX = re.compile(r"manylinux_2_(\d+)_x86_64$")
GLIBC = re.compile(r"GLIBC_2\.(\d+)(\.\d+)?$")


def read_elf(data):
    """(machine, libraries needed, {library: version names needed}) of a
    64-bit little-endian ELF file, from its section headers."""
    if data[4:6] != b"\x02\x01":
        raise ValueError("not a 64-bit little-endian ELF file")
    machine, = struct.unpack_from("<H", data, 18)
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    # (type, offset, size, link, info) of each section
    sections = [struct.unpack_from("<4xI16xQQII", data, shoff + i * shentsize) for i in range(shnum)]

    def string(table, offset):
        start = sections[table][1] + offset
        return data[start:data.index(b"\0", start)].decode()

    needed, versions = [], {}
    for kind, offset, size, link, info in sections:
        if kind == SHT_DYNAMIC:
            for tag, value in struct.iter_unpack("<qQ", data[offset:offset + size]):
                if tag == DT_NULL:
                    break
                if tag == DT_NEEDED:
                    needed.append(string(link, value))
        elif kind == SHT_GNU_VERNEED:
            at = offset
            for _ in range(info):
                _, count, file_name, aux, following = struct.unpack_from("<HHIII", data, at)
                names = versions.setdefault(string(link, file_name), [])
                at_aux = at + aux
                for _ in range(count):
                    _, _, _, name, next_aux = struct.unpack_from("<IHHII", data, at_aux)
                    names.append(string(link, name))
                    at_aux += next_aux
                at += following
    return machine, needed, versions


def problems(path):
    """What is wrong with the wheel at `path`: a list of sentences."""
    found = []
    with zipfile.ZipFile(path) as wheel:
        files = {info.filename: wheel.read(info) for info in wheel.infolist() if not info.is_dir()}
    dist_info = next((name.split("/")[0] for name in files if re.match(r"[^/]+\.dist-info/WHEEL$", name)), None)
    if dist_info is None:
        return ["no .dist-info/WHEEL in the wheel"]

    # The tag, by name and in WHEEL, against the glibc versions needed.
    match = TAG.search(os.path.basename(path))
    platform = match.group(3) if match else "?"
    wheel_tags = re.findall(r"^Tag: (\S+)$", files[dist_info + "/WHEEL"].decode(), re.M)
    if match is None or wheel_tags != ["-".join(match.groups())]:
        found.append("the name's tag and the WHEEL file's (%s) differ" % wheel_tags)
    newest, elves = None, 0
    for name, data in sorted(files.items()):
        if data[:4] != b"\x7fELF":
            continue
        elves += 1
        try:
            machine, needed, versions = read_elf(data)
        except (ValueError, struct.error, IndexError) as error:
            found.append("%s: not read as ELF (%s)" % (name, error))
            continue
        if machine != EM_X86_64:
            found.append("%s: machine %d, not x86-64" % (name, machine))
        for library in needed:
            if library not in ALLOWED:
                found.append("%s needs %s, not on the list (glibc's libraries; the C++ runtime linked in)"
                             % (name, library))
        for library, names in versions.items():
            for version in names:
                glibc = GLIBC.match(version)
                if glibc:
                    newest = max(newest or 0, int(glibc.group(1)))
    if LIBHUE not in files or files[LIBHUE][:4] != b"\x7fELF":
        found.append("no %s in the wheel" % LIBHUE)
    manylinux = MANYLINUX.match(platform)
    if manylinux is None:
        found.append("platform tag %s is not manylinux_2_X_x86_64" % platform)
    elif newest is None or int(manylinux.group(1)) != newest:
        found.append("platform tag %s, but the newest glibc version its %d ELF files need is 2.%s"
                     % (platform, elves, newest))

    # Each file once.
    by_content = {}
    for name, data in files.items():
        by_content.setdefault(hashlib.sha256(data).digest(), []).append(name)
    for names in by_content.values():
        if len(names) > 1 and any(files[n] for n in names):
            found.append("stored twice: %s" % ", ".join(sorted(names)))

    # What it requires, and what its description points at.
    metadata = email.parser.BytesParser().parsebytes(files[dist_info + "/METADATA"])
    requires = metadata.get_all("Requires-Dist") or []
    if [re.split(r"[\s<>=!~;(\[]", r, 1)[0].lower() for r in requires] != ["pygments"]:
        found.append("Requires-Dist: %s, Pygments alone expected" % requires)
    description = metadata.get_payload() or metadata.get("Description") or ""
    if not description.strip():
        found.append("no description")
    for name in sorted(set(re.findall(r"[\w./-]*README(?:\.\w+)?", description))):
        if not any(f.endswith("/" + name) or f == name for f in files):
            found.append("the description points at %s, which the wheel does not hold" % name)
    return found


def rewrite(source, target, change):
    """A copy of the wheel `source` as `target`, each (name, bytes) passed
    through change(name, data), which gives a list of (name, bytes)."""
    with zipfile.ZipFile(source) as old, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            for name, data in change(info.filename, old.read(info)):
                new.writestr(name, data)


def retag(path, platform):
    """`path` with the platform `platform` in its name and WHEEL file."""
    old = TAG.search(path).group(3)
    return (path.replace(old + ".whl", platform + ".whl"),
            lambda name, data: [(name, data.replace(old.encode(), platform.encode()) if name.endswith("/WHEEL")
                                 else data)])


def check_refusals(path):
    """Wheels made wrong in one way each, and the sentence that must be
    said of each."""
    x = int(MANYLINUX.search(TAG.search(path).group(3)).group(1))
    folder = tempfile.mkdtemp()
    faults = [
        ("tag below the need", retag(path, "manylinux_2_%d_x86_64" % (x - 1)), "but the newest glibc version"),
        ("tag above the need", retag(path, "manylinux_2_%d_x86_64" % (x + 1)), "but the newest glibc version"),
        ("a linux_x86_64 tag", retag(path, "linux_x86_64"), "is not manylinux_2_X_x86_64"),
        ("libhue under two names", (path, lambda n, d: [(n, d)] + ([(n + ".0.0", d)] if n == LIBHUE else [])),
         "stored twice: %s, %s.0.0" % (LIBHUE, LIBHUE)),
        # libm's name in libhue's string table, made a library off the list
        ("a library off the list", (path, lambda n, d: [(n, d.replace(b"libm.so.6\0", b"libq.so.6\0")
                                                         if n == LIBHUE else d)]), "needs libq.so.6"),
        ("another requirement", (path, lambda n, d: [(n, d.replace(b"\nRequires-Dist:", b"\nRequires-Dist: numpy\n"
                                                                   b"Requires-Dist:", 1)
                                                      if n.endswith("/METADATA") else d)]), "Pygments alone"),
        ("no libhue", (path, lambda n, d: [] if n == LIBHUE else [(n, d)]), "no %s" % LIBHUE),
    ]
    wrong = []
    for label, (name, change), expected in faults:
        target = os.path.join(folder, os.path.basename(name))
        rewrite(path, target, change)
        said = problems(target)
        os.remove(target)
        if not any(expected in sentence for sentence in said):
            wrong.append("a wheel with %s: not refused for it (said: %s)" % (label, said or "nothing"))
    return wrong


def main():
    path = sys.argv[1]
    found = problems(path)
    if not found and sys.argv[2:] == ["--refuses"]:
        found = check_refusals(path)
    for sentence in found:
        print("FAIL: %s: %s" % (os.path.basename(path), sentence))
    if found:
        sys.exit(1)
    print("%s: ok" % os.path.basename(path))


main()
