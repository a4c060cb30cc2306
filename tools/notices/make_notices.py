#!/usr/bin/python3
"""Writes Resources/THIRD-PARTY-NOTICES.txt: the licence texts of everything the plug-in
compiles in (JUCE, the VST3 and LV2 SDK parts, DM Sans) or will ship with (libsodium), and of
every shared library the built binaries load, as Debian ships them in /usr/share/doc/*/copyright.

    tools/notices/make_notices.py [binary ...]

Without arguments it reads the VST3, LV2 and Standalone binaries under build/release. The
libraries come from `ldd` (direct and indirect ones), their packages from `dpkg -S`; libcurl,
which the update checker opens only when it runs, is added with what it loads. The libraries
linked in from Debian's static archives (cmake/PluginLinking.cmake) are listed as compiled in. A host
test (tests/host/LinkedLibrariesTest.cpp) fails when a binary loads a library whose file name
the notices do not mention, so run this again after adding a dependency.
"""

from __future__ import annotations

import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "Resources" / "THIRD-PARTY-NOTICES.txt"
JUCE = Path("/usr/share/juce/modules")
LV2_SDK = JUCE / "juce_audio_processors/format_types/LV2_SDK"
ARTEFACTS = ROOT / "build/release/Source/Trillix_artefacts/Release"


def product_name() -> str:
    """The product's name as cmake/ProductIdentity.cmake, the one place that spells it, sets it."""
    identity = (ROOT / "cmake" / "ProductIdentity.cmake").read_text(encoding="utf-8")
    return re.search(r'^set\(TRILLIX_PRODUCT_NAME "([^"]+)"\)', identity, re.MULTILINE).group(1)


PRODUCT = product_name()
DEFAULT_BINARIES = [
    ARTEFACTS / f"VST3/{PRODUCT}.vst3/Contents/x86_64-linux/{PRODUCT}.so",
    ARTEFACTS / f"LV2/{PRODUCT}.lv2/lib{PRODUCT}.so",
    ARTEFACTS / f"Standalone/{PRODUCT}",
]
COMMON_LICENCES = Path("/usr/share/common-licenses")
# Linked in from Debian's static archives: package -> what it is for.
STATIC_PACKAGES = {
    "libsodium23": "libsodium (Frank Denis) - Ed25519 signature checks of the update list",
    "libfreetype6": "FreeType - font rendering",
    "libbrotli1": "Brotli - compressed fonts",
    "libjpeg62-turbo": "libjpeg-turbo - JPEG images",
    "libflac12": "libFLAC - FLAC files (the renderer)",
    "libvorbis0a": "libvorbis, libvorbisenc, libvorbisfile - Ogg Vorbis files",
    "libogg0": "libogg - the Ogg container",
}
# Opened by the update checker the first time it runs, not when the plug-in loads.
ON_DEMAND = [Path("/usr/lib/x86_64-linux-gnu/libcurl.so.4")]
RULE = "=" * 78


def section(title: str, body: str) -> str:
    return f"{RULE}\n{title}\n{RULE}\n\n{body.strip()}\n\n"


def linked_libraries(binaries: list[Path]) -> dict[str, Path]:
    """File name -> resolved path of every library the binaries load (the vDSO excluded)."""
    found: dict[str, Path] = {}
    for binary in binaries:
        out = subprocess.run(["ldd", str(binary)], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            m = re.match(r"\s*(\S+)(?:\s+=>\s+(\S+))?\s+\(0x", line)
            if not m or m.group(1).startswith("linux-vdso"):
                continue
            name = Path(m.group(1)).name
            found[name] = Path(m.group(2) or m.group(1))
    return dict(sorted(found.items()))


def owning_package(path: Path) -> str:
    for candidate in (str(path.resolve()), str(path), "/usr" + str(path.resolve())):
        result = subprocess.run(["dpkg", "-S", candidate], capture_output=True, text=True)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    raise SystemExit(f"no Debian package owns {path}")


def copyright_of(package: str) -> str:
    return (Path("/usr/share/doc") / package / "copyright").read_text(encoding="utf-8", errors="replace")


def compiled_in() -> list[str]:
    parts = []
    parts.append(section(
        "JUCE 7.0.5 (Raw Material Software Ltd) - compiled in",
        "The plug-in is built on the JUCE framework, used under the GNU General Public Licence,\n"
        "version 3 (the text is at the end of this file). JUCE's own notices, as its Debian\n"
        "package records them:\n\n" + copyright_of("juce-modules-source")))
    parts.append(section(
        "VST 3 SDK (Steinberg Media Technologies GmbH) - compiled in (VST3 plug-in)",
        "VST is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other\n"
        "countries. The SDK parts are used under the GNU General Public Licence, version 3.\n\n"
        + (JUCE / "juce_audio_processors/format_types/VST3_SDK/LICENSE.txt").read_text()))
    lv2 = []
    for name in ["lv2", "serd", "sord", "sratom", "lilv"]:
        lv2.append(f"--- {name} ---\n\n" + (LV2_SDK / name / "COPYING").read_text().strip())
    parts.append(section("LV2 SDK: lv2, serd, sord, sratom, lilv - compiled in (LV2 plug-in)", "\n\n".join(lv2)))
    parts.append(section(
        "DM Sans - embedded fonts DMSans-Regular.ttf, DMSans-Bold.ttf",
        (ROOT / "Resources/fonts/OFL.txt").read_text()))
    for package, what in STATIC_PACKAGES.items():
        parts.append(section(f"{what} - compiled in from Debian's {package}", copyright_of(package)))
    return parts


def main() -> None:
    binaries = [Path(a) for a in sys.argv[1:]] or DEFAULT_BINARIES
    libraries = linked_libraries(binaries + ON_DEMAND)
    libraries.update({path.name: path for path in ON_DEMAND})

    by_package: dict[str, list[str]] = {}
    for name, path in sorted(libraries.items()):
        by_package.setdefault(owning_package(path), []).append(name)

    # packages built from one source share one copyright file: print it once
    by_text: dict[str, list[tuple[str, list[str]]]] = {}
    for package, names in sorted(by_package.items()):
        by_text.setdefault(copyright_of(package), []).append((package, names))

    text = [
        f"{PRODUCT} includes or uses the following third-party software and fonts.\n"
        f"{PRODUCT} itself is free software under the GNU General Public License,\n"
        "version 3 or later.\n\n",
    ]
    text += compiled_in()
    text.append(RULE + "\nShared libraries the plug-in and the Standalone application load (libcurl and what it\n"
                "loads only when the update checker runs)\n" + RULE + "\n\n")
    text.append("Each entry names the library files and the Debian package that provides them.\n"
                "Licence texts that the entries refer to by name follow at the end of this file.\n\n")
    for copyright, owners in by_text.items():
        packages = ", ".join(p for p, _ in owners)
        files = ", ".join(n for _, names in owners for n in names)
        text.append(section(f"{packages}\nLibrary files: {files}", copyright))

    referenced = ["GPL-2", "GPL-3", "LGPL-2", "LGPL-2.1", "LGPL-3", "Apache-2.0"]
    body = "".join(text)
    for name in referenced:
        if name in body:
            text.append(section(f"Licence text: {name}", (COMMON_LICENCES / name).read_text()))

    OUTPUT.write_text("".join(text), encoding="utf-8")
    print(f"{OUTPUT.relative_to(ROOT)}: {len(libraries)} library files from {len(by_package)} packages")


if __name__ == "__main__":
    main()
