"""Reads the placeholder-art manifest (format documented at the top of manifest.txt).

Shared by the generator and by the test that checks the game's names against the list.
"""
import re
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple


class ManifestError(Exception):
    pass


@dataclass
class Picture:
    path: str
    width: int
    height: int
    colour: Optional[Tuple[int, int, int]] = None
    caption: Optional[str] = None  # the text the real picture carries, lines split at "\n"
    caption_box: Optional[Tuple[float, float, float, float]] = None  # None: the centre
    body: Optional[Tuple[float, float, float, float]] = None  # None: the whole picture


@dataclass
class Frame:
    name: str
    width: int
    height: int
    colour: Optional[Tuple[int, int, int]] = None
    caption: Optional[str] = None
    caption_box: Optional[Tuple[float, float, float, float]] = None
    body: Optional[Tuple[float, float, float, float]] = None


@dataclass
class Sheet:
    plist: str
    frames: List[Frame] = field(default_factory=list)

    @property
    def texture(self) -> str:
        return self.plist[: -len(".plist")] + ".png"


@dataclass
class Part:
    picture: str
    start: int
    end: int
    motion: str
    at: Optional[Tuple[float, float]] = None  # place in the animation; None: its centre


@dataclass
class Animation:
    stem: str
    frames: int
    fps: int = 60
    width: int = 640
    height: int = 1136
    parts: List[Part] = field(default_factory=list)
    events: List[Tuple[int, str]] = field(default_factory=list)


@dataclass
class Particle:
    path: str
    texture: str
    params: Dict[str, str] = field(default_factory=dict)


@dataclass
class Manifest:
    pictures: List[Picture] = field(default_factory=list)
    sheets: List[Sheet] = field(default_factory=list)
    animations: List[Animation] = field(default_factory=list)
    particles: List[Particle] = field(default_factory=list)
    runtime: List[str] = field(default_factory=list)

    def files(self) -> List[str]:
        """Every file path the generator writes, relative to the resource root."""
        out = [p.path for p in self.pictures]
        for s in self.sheets:
            out += [s.plist, s.texture]
        out += [a.stem + ".anim.json" for a in self.animations]
        out += [p.path for p in self.particles]
        return out

    def frame_names(self) -> List[str]:
        return [f.name for s in self.sheets for f in s.frames]

    def covers(self, name: str) -> bool:
        """Whether a name the code uses is listed: a frame, a runtime file, an animation stem,
        or a file given whole or by its path below some folder ("bg_title.png" matches
        "img/bg/bg_title.png", "girls/chr_lady001.plist" matches "img/girls/chr_lady001.plist")."""
        if name in self._frames_set() or name in self.runtime:
            return True
        if name in {a.stem for a in self.animations}:
            return True
        return any(f == name or f.endswith("/" + name) for f in self.files())

    def _frames_set(self):
        return set(self.frame_names())


MOTIONS = {"still", "fade-in", "fade-out", "flash", "pop", "pop-fade", "slide-down", "pulse"}
_SIZE = re.compile(r"^(\d+)x(\d+)$")
_RANGE = re.compile(r"^(\d+)\.\.(\d+)$")


def _size(text: str, where: str) -> Tuple[int, int]:
    m = _SIZE.match(text)
    if not m or int(m.group(1)) <= 0 or int(m.group(2)) <= 0:
        raise ManifestError(f"{where}: bad size {text!r}")
    return int(m.group(1)), int(m.group(2))


def _options(words: List[str], where: str) -> Dict[str, str]:
    out = {}
    for w in words:
        if "=" not in w:
            raise ManifestError(f"{where}: expected key=value, got {w!r}")
        k, v = w.split("=", 1)
        out[k] = v
    return out


def _part_of_picture(option: str, text: str, where: str) -> Tuple[float, float, float, float]:
    """X0,Y0,X1,Y1: a part of the picture, in fractions of its size from its top-left corner."""
    try:
        box = tuple(float(v) for v in text.split(","))
    except ValueError:
        box = ()
    if len(box) != 4 or not (0 <= box[0] < box[2] <= 1 and 0 <= box[1] < box[3] <= 1):
        raise ManifestError(f"{where}: bad {option} {text!r} (X0,Y0,X1,Y1 in 0..1)")
    return box


def _look(opts: Dict[str, str], where: str):
    """The colour, caption, caption box and body options of a picture or frame."""
    c = opts.pop("colour", None)
    caption = opts.pop("caption", None)
    box = opts.pop("caption-in", None)
    body = opts.pop("body", None)
    if opts:
        raise ManifestError(f"{where}: unknown option {sorted(opts)[0]!r}")
    if caption is not None:
        if not caption.strip("/"):
            raise ManifestError(f"{where}: empty caption")
        caption = caption.replace("/", "\n")
    if box is not None:
        if caption is None:
            raise ManifestError(f"{where}: caption-in without a caption")
        box = _part_of_picture("caption-in", box, where)
    if body is not None:
        if box is not None:
            raise ManifestError(f"{where}: caption-in with a body (the caption goes in the body's centre)")
        body = _part_of_picture("body", body, where)
    if c is None:
        return None, caption, box, body
    if not re.match(r"^[0-9a-fA-F]{6}$", c):
        raise ManifestError(f"{where}: bad colour {c!r}")
    return (int(c[0:2], 16), int(c[2:4], 16), int(c[4:6], 16)), caption, box, body


def _loop_values(text: str, where: str) -> List[str]:
    m = _RANGE.match(text)
    if m:
        a, b = m.group(1), m.group(2)
        if int(a) > int(b):
            raise ManifestError(f"{where}: empty range {text!r}")
        return [str(i).zfill(len(a)) for i in range(int(a), int(b) + 1)]
    values = [v for v in text.split(",") if v]
    if not values:
        raise ManifestError(f"{where}: bad loop values {text!r}")
    return values


def _expand(lines: List[Tuple[int, str]], name: str) -> List[Tuple[str, str]]:
    """Unrolls `for` blocks; returns (location, line) pairs with variables substituted."""
    out: List[Tuple[str, str]] = []

    def run(start: int, env: Dict[str, str]) -> int:
        i = start
        while i < len(lines):
            lineno, text = lines[i]
            where = f"{name}:{lineno}"
            words = text.split()
            if words[0] == "end":
                return i
            if words[0] == "for":
                if len(words) != 3:
                    raise ManifestError(f"{where}: expected `for VAR VALUES`")
                values = _loop_values(words[2], where)
                stop = None
                for v in values:
                    stop = run(i + 1, {**env, words[1]: v})
                    if stop >= len(lines):
                        raise ManifestError(f"{where}: `for` without `end`")
                i = stop + 1
                continue
            for k, v in env.items():
                text = text.replace("{" + k + "}", v)
            if "{" in text or "}" in text:
                raise ManifestError(f"{where}: unknown variable in {text!r}")
            out.append((where, text))
            i += 1
        return i

    stop = run(0, {})
    if stop < len(lines):
        raise ManifestError(f"{name}:{lines[stop][0]}: `end` without `for`")
    return out


def parse(text: str, name: str = "manifest") -> Manifest:
    raw = []
    for lineno, line in enumerate(text.splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if line:
            raw.append((lineno, line))
    m = Manifest()
    sheet: Optional[Sheet] = None
    anim: Optional[Animation] = None
    for where, line in _expand(raw, name):
        w = line.split()
        kind, args = w[0], w[1:]
        if kind == "picture":
            if len(args) < 2:
                raise ManifestError(f"{where}: expected `picture PATH WxH`")
            width, height = _size(args[1], where)
            m.pictures.append(Picture(args[0], width, height, *_look(_options(args[2:], where), where)))
        elif kind == "sheet":
            if len(args) != 1 or not args[0].endswith(".plist"):
                raise ManifestError(f"{where}: expected `sheet PATH.plist`")
            sheet = Sheet(args[0])
            m.sheets.append(sheet)
        elif kind == "frame":
            if sheet is None:
                raise ManifestError(f"{where}: frame before any sheet")
            if len(args) < 2:
                raise ManifestError(f"{where}: expected `frame NAME WxH`")
            width, height = _size(args[1], where)
            sheet.frames.append(Frame(args[0], width, height, *_look(_options(args[2:], where), where)))
        elif kind == "anim":
            if len(args) < 2 or not args[1].isdigit() or int(args[1]) <= 0:
                raise ManifestError(f"{where}: expected `anim STEM FRAMES`")
            opts = _options(args[2:], where)
            fps = opts.pop("fps", "60")
            width, height = _size(opts.pop("size", "640x1136"), where)
            if opts:
                raise ManifestError(f"{where}: unknown option {sorted(opts)[0]!r}")
            if not fps.isdigit() or int(fps) <= 0:
                raise ManifestError(f"{where}: bad fps {fps!r}")
            anim = Animation(args[0], int(args[1]), int(fps), width, height)
            m.animations.append(anim)
        elif kind == "part":
            if anim is None or len(args) not in (4, 5) or not args[1].isdigit() or not args[2].isdigit():
                raise ManifestError(f"{where}: expected `part PICTURE FROM TO MOTION` after an anim")
            at = None
            if len(args) == 5:
                m_at = re.match(r"^at=(-?\d+(?:\.\d+)?),(-?\d+(?:\.\d+)?)$", args[4])
                if not m_at:
                    raise ManifestError(f"{where}: expected at=X,Y, got {args[4]!r}")
                at = (float(m_at.group(1)), float(m_at.group(2)))
            if args[3] not in MOTIONS:
                raise ManifestError(f"{where}: unknown motion {args[3]!r}")
            start, end = int(args[1]), int(args[2])
            if not 0 <= start < end <= anim.frames:
                raise ManifestError(f"{where}: part outside the animation's frames")
            anim.parts.append(Part(args[0], start, end, args[3], at))
        elif kind == "event":
            if anim is None or len(args) != 2 or not args[0].isdigit():
                raise ManifestError(f"{where}: expected `event FRAME NAME` after an anim")
            if int(args[0]) > anim.frames:
                raise ManifestError(f"{where}: event after the last frame")
            anim.events.append((int(args[0]), args[1]))
        elif kind == "particle":
            if len(args) < 2:
                raise ManifestError(f"{where}: expected `particle PATH TEXTURE`")
            m.particles.append(Particle(args[0], args[1], _options(args[2:], where)))
        elif kind == "runtime":
            if len(args) != 1:
                raise ManifestError(f"{where}: expected `runtime NAME`")
            m.runtime.append(args[0])
        else:
            raise ManifestError(f"{where}: unknown entry {kind!r}")
    _check(m, name)
    return m


def _check(m: Manifest, name: str) -> None:
    files = m.files()
    seen = set()
    for f in files:
        if f in seen:
            raise ManifestError(f"{name}: {f} listed twice")
        seen.add(f)
    frames = set()
    for s in m.sheets:
        if not s.frames:
            raise ManifestError(f"{name}: sheet {s.plist} has no frames")
        for f in s.frames:
            if f.name in frames:
                raise ManifestError(f"{name}: frame {f.name} listed twice")
            frames.add(f.name)
    pictures = {p.path for p in m.pictures}
    for a in m.animations:
        for part in a.parts:
            if part.picture not in pictures:
                raise ManifestError(f"{name}: {a.stem} uses {part.picture}, which is no picture")
    for p in m.particles:
        if p.texture not in pictures:
            raise ManifestError(f"{name}: {p.path} uses {p.texture}, which is no picture")


def load(path: str) -> Manifest:
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)
