#!/usr/bin/env python3
"""Writes the placeholder art listed in manifest.txt into a resource root.

    generate.py MANIFEST OUTDIR [--jobs N]

Pictures and sheet frames are coloured rectangles (colour from the name unless given) with
their name and size written small in a corner and their caption, if the manifest gives one,
in the centre. Sheets are packed PNG textures with property-list
sheets; node animations and particle systems are the engine's own files.

Output is deterministic. A file in OUTDIR that the generator did not write (real art dropped
in place) is left alone: the record of what was written, with content hashes, is kept in
OUTDIR/.placeholder-art.json.
"""
import argparse
import colorsys
import hashlib
import io
import json
import os
import plistlib
import sys
from concurrent.futures import ProcessPoolExecutor

from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest as manifest_mod  # noqa: E402

FONT_PATH = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
RECORD = ".placeholder-art.json"
SHEET_MAX_WIDTH = 4096
PADDING = 2

_fonts = {}


def font(size):
    if size not in _fonts:
        try:
            _fonts[size] = ImageFont.truetype(FONT_PATH, size)
        except OSError:
            _fonts[size] = ImageFont.load_default()
    return _fonts[size]


def colour_for(name, large):
    digest = hashlib.md5(name.encode("utf-8")).digest()
    hue = digest[0] / 255.0
    sat = (0.18 + digest[1] / 255.0 * 0.12) if large else (0.45 + digest[1] / 255.0 * 0.3)
    val = 0.80 + digest[2] / 255.0 * 0.15
    r, g, b = colorsys.hsv_to_rgb(hue, sat, val)
    return int(r * 255), int(g * 255), int(b * 255)


def fitted_font(draw, text, width, height, largest=40, smallest=6):
    """The largest font, up to `largest`, in which every line of the text fits the box."""
    lines = text.split("\n")
    size = max(smallest, min(largest, int(height / len(lines))))
    while size > smallest:
        widest = max(draw.textbbox((0, 0), line, font=font(size))[2] - draw.textbbox((0, 0), line, font=font(size))[0]
                     for line in lines)
        if widest <= width and font(size).getbbox("Ag")[3] * len(lines) <= height:
            break
        size -= 1
    return font(size)


def placeholder_tile(w, h, name, colour, caption, caption_box=None, body=None):
    """A coloured rectangle with a darker border, its name and size small in the top-left
    corner, and the caption (if any) large in the centre, or in the centre of its box (fractions
    x0, y0, x1, y1 from the top left) where the game draws something over the picture's centre;
    the centre stays plain without one, so that text the game draws there can be read.
    With a body (fractions as for the box) only that part is drawn, the caption in its centre;
    the rest stays transparent, as the margin of a real picture does."""
    if body is None:
        return _tile(w, h, name, f"{w}x{h}", colour, caption, caption_box)
    x0, y0 = round(body[0] * w), round(body[1] * h)
    x1, y1 = max(x0 + 1, round(body[2] * w)), max(y0 + 1, round(body[3] * h))
    tile = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    tile.paste(_tile(x1 - x0, y1 - y0, name, f"{w}x{h}", colour, caption), (x0, y0))
    return tile


def _tile(w, h, name, size_text, colour, caption, caption_box=None):
    tile = Image.new("RGBA", (w, h))
    draw = ImageDraw.Draw(tile)
    fill = colour or colour_for(name, w * h >= 300000)
    edge = tuple(int(c * 0.55) for c in fill)
    draw.rectangle([0, 0, w - 1, h - 1], fill=fill + (255,))
    border = 2 if min(w, h) >= 16 else 1
    for i in range(border):
        draw.rectangle([i, i, w - 1 - i, h - 1 - i], outline=edge + (255,))
    luminance = 0.299 * fill[0] + 0.587 * fill[1] + 0.114 * fill[2]
    ink = (0, 0, 0, 255) if luminance > 140 else (255, 255, 255, 255)
    # Small, in the corner; cut off by the tile's edge where it does not fit.
    label = f"{name} {size_text}"
    small = fitted_font(draw, label, w - 2 * border - 2, max(6, min(14, h // 6)), largest=14)
    draw.text((border + 1 - small.getbbox(label)[0], border), label, font=small, fill=edge + (255,))
    if caption:
        if caption_box:
            x0, y0, x1, y1 = caption_box[0] * w, caption_box[1] * h, caption_box[2] * w, caption_box[3] * h
            big = fitted_font(draw, caption, (x1 - x0) * 0.9, (y1 - y0) * 0.9, largest=48)
        else:
            corner = small.getbbox("Ag")[3] + border
            x0, y0, x1, y1 = 0, 0, w, h
            big = fitted_font(draw, caption, w * 0.86, (h - 2 * corner) * 0.7, largest=48)
        box = draw.multiline_textbbox((0, 0), caption, font=big, align="center", spacing=2)
        draw.multiline_text((x0 + (x1 - x0 - (box[2] - box[0])) / 2 - box[0],
                             y0 + (y1 - y0 - (box[3] - box[1])) / 2 - box[1]), caption,
                            font=big, fill=ink, align="center", spacing=2)
    return tile


def draw_placeholder(img, x, y, w, h, name, colour, caption=None, caption_box=None, body=None):
    img.paste(placeholder_tile(w, h, name, colour, caption, caption_box, body), (x, y))


def draw_dot(size, colour):
    """A soft round dot for particles: white-ish centre fading out."""
    w, h = size
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    px = img.load()
    cx, cy, r = (w - 1) / 2, (h - 1) / 2, min(w, h) / 2
    for yy in range(h):
        for xx in range(w):
            d = ((xx - cx) ** 2 + (yy - cy) ** 2) ** 0.5 / r
            if d < 1:
                a = int(255 * (1 - d) ** 1.5)
                px[xx, yy] = colour + (a,)
    return img


def png_bytes(img):
    out = io.BytesIO()
    img.save(out, "PNG", compress_level=1)
    return out.getvalue()


def make_picture(pic, dot):
    if dot:
        return png_bytes(draw_dot((pic.width, pic.height), pic.colour or (255, 255, 255)))
    return png_bytes(placeholder_tile(pic.width, pic.height, os.path.basename(pic.path), pic.colour, pic.caption,
                                      pic.caption_box, pic.body))


def pack(frames):
    """Shelf packing, tallest first; returns ({name: (x, y)}, (width, height))."""
    order = sorted(frames, key=lambda f: (-f.height, -f.width, f.name))
    area = sum((f.width + PADDING) * (f.height + PADDING) for f in frames)
    width = min(SHEET_MAX_WIDTH, int(area ** 0.5 * 1.2))
    width = max(width, max(f.width for f in frames) + 2 * PADDING)
    places, x, y, shelf = {}, PADDING, PADDING, 0
    for f in order:
        if x + f.width + PADDING > width:
            x, y, shelf = PADDING, y + shelf + PADDING, 0
        places[f.name] = (x, y)
        x += f.width + PADDING
        shelf = max(shelf, f.height)
    used_w = max(places[f.name][0] + f.width for f in frames) + PADDING
    used_h = y + shelf + PADDING
    return places, (used_w, used_h)


def make_sheet(sheet):
    places, size = pack(sheet.frames)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    frames = {}
    for f in sheet.frames:
        x, y = places[f.name]
        draw_placeholder(img, x, y, f.width, f.height, f.name, f.colour, f.caption, f.caption_box, f.body)
        frames[f.name] = {
            "frame": f"{{{{{x},{y}}},{{{f.width},{f.height}}}}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": f"{{{{0,0}},{{{f.width},{f.height}}}}}",
            "sourceSize": f"{{{f.width},{f.height}}}",
        }
    plist = {
        "frames": frames,
        "metadata": {
            "format": 2,
            "textureFileName": os.path.basename(sheet.texture),
            "size": f"{{{size[0]},{size[1]}}}",
        },
    }
    return plistlib.dumps(plist, sort_keys=True), png_bytes(img)


# ---- Node animations ---------------------------------------------------------------------

def motion_keys(part):
    """Keyframes (frame, opacity, scale, rise) of a part's motion; rise lifts it by points."""
    s, e = part.start, part.end
    third, half, sixth = max(1, (e - s) // 3), max(1, (e - s) // 2), max(1, (e - s) // 6)
    keys = {
        "still": [(s, 255, 1.0, 0)],
        "fade-in": [(s, 0, 1.0, 0), (min(e, s + max(1, (e - s) // 4)), 255, 1.0, 0)],
        "fade-out": [(s, 255, 1.0, 0), (e, 0, 1.0, 0)],
        "flash": [(s, 255, 1.0, 0), (e, 0, 1.0, 0)],
        "pop": [(s, 0, 0.2, 0), (s + third, 255, 1.1, 0), (min(e, s + half), 255, 1.0, 0)],
        # Pops in, holds, and is faded out by its last frame, leaving what lies below readable.
        "pop-fade": [(s, 0, 0.2, 0), (s + sixth, 255, 1.1, 0), (s + 2 * sixth, 255, 1.0, 0),
                     (e - max(1, (e - s) // 4), 255, 1.0, 0), (e, 0, 1.0, 0)],
        "slide-down": [(s, 255, 1.0, 200), (s + half, 255, 1.0, 0)],
        "pulse": [(s, 255, 1.0, 0), (s + half, 255, 1.08, 0), (e, 255, 1.0, 0)],
    }
    return keys[part.motion]


def make_animation(anim):
    """The engine's editor-animation file "<stem>.anim.json" (see engine/NodeAnimation.h): a
    root node of the animation's size holding one sprite per part, with keyframes."""
    children = []
    for i, part in enumerate(anim.parts):
        x, y = part.at if part.at is not None else (anim.width / 2, anim.height / 2)
        keys = motion_keys(part)
        visible = [{"frame": 0, "value": part.start == 0}]
        if part.start > 0:
            visible.append({"frame": part.start, "value": True})
        children.append({
            "name": f"part{i}",
            "file": part.picture,
            "position": [x, y],
            "timeline": {
                "opacity": [{"frame": f, "value": o} for f, o, _sc, _dy in keys],
                "scale": [{"frame": f, "value": sc} for f, _o, sc, _dy in keys],
                "position": [{"frame": f, "value": [x, y + dy]} for f, _o, _sc, dy in keys],
                "visible": visible,
            },
        })
    doc = {
        "fps": anim.fps,
        "duration": anim.frames,
        "animations": [{"name": "all", "start": 0, "end": anim.frames}],
        "events": [{"frame": f, "name": n} for f, n in anim.events],
        "root": {"name": os.path.basename(anim.stem), "size": [anim.width, anim.height], "children": children},
    }
    return (json.dumps(doc, indent=1, sort_keys=True) + "\n").encode("utf-8")


# ---- Particles -------------------------------------------------------------------------------

PARTICLE_DEFAULTS = {
    "duration": "-1", "rate": "30", "life": "1", "speed": "50", "angle": "90", "spread": "30",
    "gravity": "0", "size": "24", "start": "ffffffff", "end": "ffffff00", "width": "20",
    "blend": "additive",
}

# The blend factors a particle file names: added to what is below, or mixed by alpha.
PARTICLE_BLENDS = {"additive": (770, 1), "alpha": (770, 771)}


def rgba(text):
    v = [int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4, 6)]
    return [round(c, 4) for c in v]


def make_particle(particle):
    """A particle-system property list (see engine/ParticleSystem.h)."""
    p = {**PARTICLE_DEFAULTS, **particle.params}
    unknown = set(particle.params) - set(PARTICLE_DEFAULTS)
    if unknown:
        raise manifest_mod.ManifestError(f"{particle.path}: unknown option {sorted(unknown)[0]}")
    if p["blend"] not in PARTICLE_BLENDS:
        raise manifest_mod.ManifestError(f"{particle.path}: blend must be one of {sorted(PARTICLE_BLENDS)}")
    blend_src, blend_dst = PARTICLE_BLENDS[p["blend"]]
    life = float(p["life"])
    rate = float(p["rate"])
    sc, ec = rgba(p["start"]), rgba(p["end"])
    d = {
        "duration": float(p["duration"]),
        "maxParticles": max(1, int(rate * life + 1)),
        "emissionRate": rate,
        "particleLifespan": life,
        "particleLifespanVariance": round(life * 0.2, 4),
        "speed": float(p["speed"]),
        "speedVariance": round(float(p["speed"]) * 0.25, 4),
        "angle": float(p["angle"]),
        "angleVariance": float(p["spread"]),
        "gravityx": 0.0,
        "gravityy": float(p["gravity"]),
        "sourcePositionVariancex": float(p["width"]) / 2,
        "sourcePositionVariancey": 4.0,
        "startParticleSize": float(p["size"]),
        "startParticleSizeVariance": round(float(p["size"]) * 0.25, 4),
        "finishParticleSize": round(float(p["size"]) * 0.5, 4),
        "finishParticleSizeVariance": 0.0,
        "startColorRed": sc[0], "startColorGreen": sc[1], "startColorBlue": sc[2], "startColorAlpha": sc[3],
        "finishColorRed": ec[0], "finishColorGreen": ec[1], "finishColorBlue": ec[2], "finishColorAlpha": ec[3],
        "emitterType": 0,
        "blendFuncSource": blend_src,
        "blendFuncDestination": blend_dst,
        "textureFileName": os.path.basename(particle.texture),
    }
    return plistlib.dumps(d, sort_keys=True)


# ---- Driver ----------------------------------------------------------------------------------

def _job(kind, item, extra):
    if kind == "picture":
        return [(item.path, make_picture(item, extra))]
    if kind == "sheet":
        plist, png = make_sheet(item)
        return [(item.plist, plist), (item.texture, png)]
    if kind == "anim":
        return [(item.stem + ".anim.json", make_animation(item))]
    if kind == "particle":
        return [(item.path, make_particle(item))]
    raise ValueError(kind)


def read_record(outdir):
    try:
        with open(os.path.join(outdir, RECORD), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def sha1_of(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha1(f.read()).hexdigest()
    except OSError:
        return None


def write_all(outputs, outdir, record):
    """Writes each output unless a foreign file (not one we wrote last time) is in its place,
    and removes what we wrote last time that the manifest no longer lists."""
    new_record, kept = {}, []
    for rel, data in outputs:
        path = os.path.join(outdir, rel)
        current = sha1_of(path)
        if current is not None and record.get(rel) != current:
            kept.append(rel)
            continue
        digest = hashlib.sha1(data).hexdigest()
        if current != digest:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            tmp = path + ".tmp"
            with open(tmp, "wb") as f:
                f.write(data)
            os.replace(tmp, path)
        new_record[rel] = digest
    for rel, digest in record.items():
        path = os.path.join(outdir, rel)
        if rel not in new_record and sha1_of(path) == digest:
            os.remove(path)
    with open(os.path.join(outdir, RECORD), "w", encoding="utf-8") as f:
        json.dump(new_record, f, indent=0, sort_keys=True)
    return kept


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("manifest")
    ap.add_argument("outdir")
    ap.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    ap.add_argument("--stamp", help="file touched when done (for the build)")
    args = ap.parse_args(argv)
    try:
        m = manifest_mod.load(args.manifest)
    except manifest_mod.ManifestError as e:
        print(f"generate.py: {e}", file=sys.stderr)
        return 1
    dots = {p.texture for p in m.particles}
    jobs = [("picture", p, p.path in dots) for p in m.pictures]
    jobs += [("sheet", s, None) for s in m.sheets]
    jobs += [("anim", a, None) for a in m.animations]
    jobs += [("particle", p, None) for p in m.particles]
    outputs = []
    if args.jobs > 1:
        with ProcessPoolExecutor(max_workers=args.jobs) as pool:
            for result in pool.map(_job, *zip(*jobs), chunksize=4):
                outputs += result
    else:
        for job in jobs:
            outputs += _job(*job)
    os.makedirs(args.outdir, exist_ok=True)
    kept = write_all(outputs, args.outdir, read_record(args.outdir))
    for rel in kept:
        print(f"generate.py: keeping {rel} (not a placeholder)")
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write(f"{len(outputs)} files\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
