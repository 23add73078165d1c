#!/usr/bin/env python3
"""The placeholder art: the manifest covers every picture, sheet and animation the game names,
and the generator writes well-formed, deterministic files that leave real art alone.

    test_placeholder_art.py PROJECT_SOURCE_DIR [unittest options]
"""
import hashlib
import json
import os
import plistlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
ART_DIR = os.path.join(SOURCE_DIR, "resources", "art")
sys.path.insert(0, ART_DIR)
import manifest  # noqa: E402

# ---- Scanning the code -----------------------------------------------------------------------


def cpp_string_literals(text):
    """The contents of the double-quoted literals of C++ source, comments skipped."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j
            out.append(text[i + m.end():j])
            i = j + len(end)
        elif c == '"':
            j, buf = i + 1, []
            while j < n and text[j] != '"' and text[j] != "\n":
                if text[j] == "\\" and j + 1 < n:
                    buf.append(text[j:j + 2])
                    j += 2
                else:
                    buf.append(text[j])
                    j += 1
            out.append("".join(buf))
            i = j + 1
        else:
            i += 1
    return out


def sql_string_literals(text):
    """The contents of the single-quoted literals of SQL ('' is a quote)."""
    return [m.group(1).replace("''", "'") for m in re.finditer(r"'((?:[^']|'')*)'", text)]


_NAME = re.compile(r"^[A-Za-z][A-Za-z0-9_./-]*\.(png|plist)$")
_STEM = re.compile(r"^res/[A-Za-z0-9_]+(/[A-Za-z0-9_]+)+$")


def art_names(literals):
    """The literals that name art: whole picture or sheet names ("bg_001.png", "img/x.plist";
    a suffix such as "1.png" or ".png", which code joins to a built prefix, is not a name) and
    node-animation stems under res/."""
    return sorted({s for s in literals if _NAME.match(s) or _STEM.match(s)})


def names_in_tree(root, suffixes, reader):
    found = {}
    for folder, _dirs, files in os.walk(root):
        for f in sorted(files):
            if f.endswith(suffixes):
                path = os.path.join(folder, f)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for name in art_names(reader(fh.read())):
                        found.setdefault(name, os.path.relpath(path, SOURCE_DIR))
    return found


class ScannerTest(unittest.TestCase):
    def test_names_found_in_code(self):
        cases = [
            ('auto s = Sprite::createWithSpriteFrameName("p_rice.png");', ["p_rice.png"]),
            ('getBgFilePath("bg_title.png")', ["bg_title.png"]),
            ('loadSpriteFrames("bg_01.plist");', ["bg_01.plist"]),
            ('create("res/fever/fever")', ["res/fever/fever"]),
            ('on ? "button_sound1.png" : "button_sound2.png"', ["button_sound1.png", "button_sound2.png"]),
            ('"img/bg/bg_001.png"', ["img/bg/bg_001.png"]),
            # fragments joined to built prefixes, and folders
            ('name + (pressed ? "2.png" : "1.png")', []),
            ('"p_meter" + k + "_1.png"', []),
            ('const std::string IMAGE_EXTENSION = ".png";', []),
            ('"res/"; "img/success/"; "girls/"; "res"', []),
            # comments and character literals are not code
            ('// "commented.png"\n/* "block.png" */ x = \'"\'; "real.png"', ["real.png"]),
            ('R"(raw.png)"', ["raw.png"]),
            ('x("say \\"hi\\"", "ok.png")', ["ok.png"]),
            ('"a.png" "b.plist"', ["a.png", "b.plist"]),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(art_names(cpp_string_literals(code)), expected)

    def test_names_found_in_sql(self):
        sql = "INSERT INTO stage_images VALUES ('001',1,1,'suc_001_1.png','It''s','a/b');\n" \
              "INSERT INTO scenarios VALUES ('001',1,0,'これは.png ではない',1,'stamp_01.png');"
        self.assertEqual(art_names(sql_string_literals(sql)), ["stamp_01.png", "suc_001_1.png"])


# ---- The manifest ------------------------------------------------------------------------------


class ManifestTest(unittest.TestCase):
    def test_loops_expand_with_padding_and_words(self):
        m = manifest.parse(
            "sheet img/a.plist\n"
            "for code 008..010\n for t 1..2\n  frame chr_{code}_{t}.png 10x20\n end\nend\n"
            "for k x,y\npicture img/{k}.png 4x4 colour=ff0000\nend\n")
        self.assertEqual(m.frame_names(), ["chr_008_1.png", "chr_008_2.png", "chr_009_1.png",
                                           "chr_009_2.png", "chr_010_1.png", "chr_010_2.png"])
        self.assertEqual([(p.path, p.colour) for p in m.pictures],
                         [("img/x.png", (255, 0, 0)), ("img/y.png", (255, 0, 0))])

    def test_captions_of_pictures_and_frames(self):
        m = manifest.parse("picture img/t.png 40x20 caption=お品書き colour=102030\n"
                           "sheet img/s.plist\nframe ok.png 20x10 caption=ID/サウンド\nframe plain.png 20x10\n"
                           "frame low.png 20x10 caption=肉旅 caption-in=0,0.6,1,1\n")
        self.assertEqual((m.pictures[0].caption, m.pictures[0].colour), ("お品書き", (16, 32, 48)))
        self.assertEqual([f.caption for f in m.sheets[0].frames], ["ID\nサウンド", None, "肉旅"])
        self.assertEqual([f.caption_box for f in m.sheets[0].frames], [None, None, (0.0, 0.6, 1.0, 1.0)])

    def test_a_body_is_the_drawn_part_of_a_picture(self):
        m = manifest.parse("picture img/a.png 40x80 caption=▲ body=0,0.5,1,1\nsheet img/s.plist\n"
                           "frame f.png 20x10 body=0.25,0,0.75,1\nframe g.png 20x10\n")
        self.assertEqual((m.pictures[0].body, m.pictures[0].caption), ((0.0, 0.5, 1.0, 1.0), "▲"))
        self.assertEqual([f.body for f in m.sheets[0].frames], [(0.25, 0.0, 0.75, 1.0), None])

    def test_covers_by_frame_path_suffix_and_stem(self):
        m = manifest.parse("picture img/bg/bg_title.png 4x4\nsheet img/girls/g1.plist\nframe g1_1.png 4x4\n"
                           "picture res/w.png 4x4\nanim res/W/W 10\npart res/w.png 0 10 flash\nruntime shot.png\n")
        for name, covered in [("bg_title.png", True), ("img/bg/bg_title.png", True), ("bg/bg_title.png", True),
                              ("g_title.png", False), ("girls/g1.plist", True), ("g1_1.png", True),
                              ("res/W/W", True), ("res/W/X", False), ("shot.png", True), ("g1.png", True)]:
            with self.subTest(name=name):
                self.assertEqual(m.covers(name), covered)

    def test_errors(self):
        cases = [
            ("frame a.png 1x1", "before any sheet"),
            ("picture a.png 0x4", "bad size"),
            ("picture a.png 4x4 colour=red", "bad colour"),
            ("picture a.png 4x4 shade=1", "unknown option"),
            ("picture a.png 4x4 caption=", "empty caption"),
            ("sheet a.plist\nframe f.png 4x4 caption=/", "empty caption"),
            ("picture a.png 4x4 caption-in=0,0,1,1", "caption-in without a caption"),
            ("picture a.png 4x4 caption=a caption-in=0,0,1", "bad caption-in"),
            ("picture a.png 4x4 caption=a caption-in=0.5,0,0.5,1", "bad caption-in"),
            ("picture a.png 4x4 caption=a caption-in=0,0,1,1.5", "bad caption-in"),
            ("picture a.png 4x4 body=0,0.5,1", "bad body"),
            ("picture a.png 4x4 body=0,0.5,1,0.5", "bad body"),
            ("picture a.png 4x4 caption=a caption-in=0,0,1,1 body=0,0.5,1,1", "caption-in with a body"),
            ("for i 1..2\npicture a{i}.png 1x1", "without `end`"),
            ("end", "without `for`"),
            ("picture a{j}.png 1x1", "unknown variable"),
            ("picture a.png 1x1\npicture a.png 1x1", "listed twice"),
            ("sheet a.plist\nframe f.png 1x1\nsheet b.plist\nframe f.png 1x1", "listed twice"),
            ("sheet a.plist", "has no frames"),
            ("anim res/a/a 10\npart res/x.png 0 10 flash", "which is no picture"),
            ("picture x.png 1x1\nanim res/a/a 10\npart x.png 0 11 flash", "outside"),
            ("picture x.png 1x1\nanim res/a/a 10\npart x.png 0 10 spin", "unknown motion"),
            ("picture x.png 1x1\nanim res/a/a 10\npart x.png 0 10 pop at=1", "expected at=X,Y"),
            ("anim res/a/a 10 size=big", "bad size"),
            ("anim res/a/a 10 fps=0", "bad fps"),
            ("particle p.plist t.png", "which is no picture"),
            ("bitmap a.png 1x1", "unknown entry"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaisesRegex(manifest.ManifestError, re.escape(message)):
                    manifest.parse(text)


class CoverageTest(unittest.TestCase):
    """Every name the game's code (and its content rows) uses is in the manifest."""

    @classmethod
    def setUpClass(cls):
        cls.manifest = manifest.load(os.path.join(ART_DIR, "manifest.txt"))

    def check(self, found):
        missing = {n: where for n, where in found.items() if not self.manifest.covers(n)}
        self.assertEqual(missing, {}, "names missing from resources/art/manifest.txt (name: first file using it)")

    def test_code_names_are_listed(self):
        self.check(names_in_tree(os.path.join(SOURCE_DIR, "Classes"), (".cpp", ".h"), cpp_string_literals))

    def test_content_rows_name_listed_pictures(self):
        self.check(names_in_tree(os.path.join(SOURCE_DIR, "resources", "sql"), (".sql",), sql_string_literals))


class CaptionTest(unittest.TestCase):
    """The placeholders of pictures whose real art carries words carry those words, and draw
    them: a player can tell what each picture stands for."""

    # A pattern of picture or frame names (the file name, without its folder), the caption
    # each of them carries ("/" breaks the line, as in the manifest), and how many there are.
    CAPTIONS = [
        (r"p_rice\.png", "ごはん", 1),
        (r"p_rice2\.png", "金の/ごはん", 1),
        (r"cutin_smaho\.png", "スマホ/ブルブル…", 1),
        (r"p_Unlock2\.png", "？/未解放", 1),
        (r"p_sharerice0[12]\.png", "一緒に/撮ろう！", 2),
        # The girl's pictures, as single pictures and as frames of her sheet: standing, the
        # blink, and the two of her eating.
        (r"chr_lady\d{3}_1\.png", "にこっ", 60),
        (r"chr_lady\d{3}_2\.png", "ぱちっ", 60),
        (r"chr_lady\d{3}_3\.png", "あーん", 60),
        (r"chr_lady\d{3}_4\.png", "もぐもぐ", 60),
        (r"chr_boy\d{3}_1\.png", "男性", 60),
        (r"fever\.png", "フィーバー!", 1),
        (r"fever2\.png", "金のごはん/フィーバー!", 1),
        (r"rice_fever\.png", "ごはん/フィーバー!", 1),
        (r"rice_fever_2\.png", "金のごはん/フィーバー!", 1),
        (r"rice_feverBG\.png", "金のごはん/フィーバー", 1),
        (r"ending\.png", "ゲームクリア！/おめでとう！//また第1話から/新しく始まります", 1),
        (r"p_comingsoon\.png", "？？？？？？", 1),
    ]

    @classmethod
    def setUpClass(cls):
        cls.manifest = manifest.load(os.path.join(ART_DIR, "manifest.txt"))
        import generate
        cls.generate = generate

    def entries(self):
        for p in self.manifest.pictures:
            yield os.path.basename(p.path), p
        for sheet in self.manifest.sheets:
            for f in sheet.frames:
                yield f.name, f

    def drawn_caption(self, name, entry):
        """Pixels the caption adds to its placeholder."""
        args = (entry.width, entry.height, name, entry.colour)
        with_caption = self.generate.placeholder_tile(*args, entry.caption, entry.caption_box, entry.body)
        without = self.generate.placeholder_tile(*args, None, None, entry.body)
        a, b = with_caption.tobytes(), without.tobytes()
        return sum(1 for i in range(0, len(a), 4) if a[i:i + 4] != b[i:i + 4])

    def test_pictures_with_words_carry_them(self):
        entries = list(self.entries())
        for pattern, caption, count in self.CAPTIONS:
            with self.subTest(pattern=pattern):
                found = [(name, e) for name, e in entries if re.fullmatch(pattern, name)]
                self.assertEqual(len(found), count)
                for name, entry in found:
                    self.assertEqual(entry.caption, caption.replace("/", "\n"), name)
                # Drawn large enough to read: at least a 12-pixel square per character.
                name, entry = found[0]
                letters = len(caption.replace("/", ""))
                self.assertGreater(self.drawn_caption(name, entry), letters * 12 * 12 // 4, name)


# ---- The generator -----------------------------------------------------------------------------

SMALL_MANIFEST = """
picture img/bg/bg.png 64x96
picture img/panel.png 300x200 colour=f0e070
picture img/button.png 220x80 colour=f0e070 caption=リトライ
picture img/meter.png 200x40 colour=f0e070 caption=女子力 caption-in=0,0.2,0.45,1
picture img/particle/dot.png 8x8 colour=ffffff
picture img/hanging.png 60x100 colour=f0e070 caption=▲ body=0,0.4,1,1
sheet img/sheet.plist
for n 1..5
frame f{n}.png 30x{n}0
end
picture res/x/x.png 20x10
anim res/x/x 30
part res/x/x.png 0 30 pop
event 10 effect_start
picture res/y/y.png 20x10
anim res/y/y 60
part res/y/y.png 30 60 pop-fade
particle img/particle/p.plist img/particle/dot.png duration=2 rate=10
runtime shot.png
"""


def tree_digest(root):
    out = {}
    for folder, _dirs, files in os.walk(root):
        for f in files:
            path = os.path.join(folder, f)
            with open(path, "rb") as fh:
                out[os.path.relpath(path, root)] = hashlib.sha1(fh.read()).hexdigest()
    return out


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="art-test-")
        self.manifest_path = os.path.join(self.tmp, "manifest.txt")
        with open(self.manifest_path, "w", encoding="utf-8") as f:
            f.write(SMALL_MANIFEST)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def generate(self, out, jobs=1):
        subprocess.run([sys.executable, os.path.join(ART_DIR, "generate.py"), self.manifest_path, out,
                        "--jobs", str(jobs)], check=True, capture_output=True)

    def test_files_match_the_manifest(self):
        from PIL import Image
        out = os.path.join(self.tmp, "out")
        self.generate(out)
        with Image.open(os.path.join(out, "img/bg/bg.png")) as img:
            self.assertEqual(img.size, (64, 96))
        with open(os.path.join(out, "img/sheet.plist"), "rb") as f:
            sheet = plistlib.load(f)
        self.assertEqual(sheet["metadata"]["format"], 2)
        self.assertEqual(sheet["metadata"]["textureFileName"], "sheet.png")
        with Image.open(os.path.join(out, "img/sheet.png")) as tex:
            tex_w, tex_h = tex.size
            self.assertEqual(sheet["metadata"]["size"], f"{{{tex_w},{tex_h}}}")
            rects = []
            for n in range(1, 6):
                fr = sheet["frames"][f"f{n}.png"]
                x, y, w, h = map(int, re.findall(r"-?\d+", fr["frame"]))
                self.assertEqual((w, h), (30, n * 10))
                self.assertEqual(fr["sourceSize"], f"{{30,{n * 10}}}")
                self.assertEqual((fr["offset"], fr["rotated"]), ("{0,0}", False))
                self.assertTrue(0 <= x and x + w <= tex_w and 0 <= y and y + h <= tex_h)
                # the frame's pixels are its own opaque rectangle
                self.assertEqual(tex.getpixel((x + w // 2, y + 1))[3], 255)
                rects.append((x, y, w, h))
        for i, a in enumerate(rects):
            for b in rects[i + 1:]:
                self.assertFalse(a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3],
                                 f"frames overlap: {a} {b}")
        with open(os.path.join(out, "res/x/x.anim.json"), encoding="utf-8") as f:
            anim = json.load(f)
        self.assertEqual(anim["duration"], 30)
        self.assertEqual(anim["events"], [{"frame": 10, "name": "effect_start"}])
        self.assertEqual(anim["root"]["size"], [640, 1136])
        part = anim["root"]["children"][0]
        self.assertEqual((part["file"], part["position"]), ("res/x/x.png", [320, 568]))
        with open(os.path.join(out, "img/particle/p.plist"), "rb") as f:
            particle = plistlib.load(f)
        self.assertEqual((particle["duration"], particle["textureFileName"]), (2.0, "dot.png"))
        self.assertFalse(os.path.exists(os.path.join(out, "shot.png")))

    def test_the_name_sits_small_in_a_corner_and_the_centre_shows_only_the_caption(self):
        from PIL import Image
        out = os.path.join(self.tmp, "out")
        self.generate(out)

        def inked(img, box):
            """Pixels in the box that differ from the picture's fill."""
            fill = img.getpixel((img.width // 2, img.height - 4))
            x0, y0, x1, y1 = box
            return sum(1 for y in range(y0, y1) for x in range(x0, x1) if img.getpixel((x, y)) != fill)

        with Image.open(os.path.join(out, "img/panel.png")) as panel:
            panel = panel.convert("RGBA")
            # Where a dialog writes its message: plain, however large the picture.
            self.assertEqual(inked(panel, (20, 30, 280, 190)), 0)
            self.assertGreater(inked(panel, (2, 2, 150, 16)), 0)  # "panel.png 300x200" up left
        with Image.open(os.path.join(out, "img/button.png")) as button:
            button = button.convert("RGBA")
            self.assertGreater(inked(button, (60, 25, 160, 65)), 200)  # the caption
            self.assertGreater(inked(button, (2, 2, 120, 14)), 0)
        with Image.open(os.path.join(out, "img/meter.png")) as meter:
            meter = meter.convert("RGBA")
            # In its box at the left; the right, where the game writes its number, stays plain.
            self.assertGreater(inked(meter, (4, 12, 86, 36)), 100)
            self.assertEqual(inked(meter, (100, 12, 196, 36)), 0)

    def test_a_body_is_drawn_and_the_rest_is_clear(self):
        from PIL import Image
        out = os.path.join(self.tmp, "out")
        self.generate(out)
        with Image.open(os.path.join(out, "img/hanging.png")) as pic:
            pic = pic.convert("RGBA")
            self.assertEqual(pic.size, (60, 100))
            # Above the body nothing at all, so what lies below shows through.
            self.assertEqual({pic.getpixel((x, y))[3] for y in range(0, 40) for x in range(60)}, {0})
            self.assertEqual({pic.getpixel((x, y))[3] for y in range(40, 100) for x in range(60)}, {255})
            fill = pic.getpixel((30, 96))
            ink = lambda box: sum(1 for y in range(box[1], box[3]) for x in range(box[0], box[2])
                                  if pic.getpixel((x, y)) != fill)
            self.assertGreater(ink((2, 42, 58, 50)), 0)  # its name, in the body's corner
            self.assertGreater(ink((15, 58, 45, 88)), 50)  # the caption, in the body's centre

    def test_a_pop_fade_pops_in_and_is_gone_by_its_last_frame(self):
        out = os.path.join(self.tmp, "out")
        self.generate(out)
        with open(os.path.join(out, "res/y/y.anim.json"), encoding="utf-8") as f:
            part = json.load(f)["root"]["children"][0]["timeline"]
        opacity = [(k["frame"], k["value"]) for k in part["opacity"]]
        self.assertEqual(opacity[0], (30, 0))
        self.assertEqual(opacity[-1], (60, 0))
        self.assertEqual(max(v for _f, v in opacity), 255)
        frames = [f for f, _v in opacity]
        self.assertEqual(frames, sorted(set(frames)))
        self.assertEqual(part["visible"], [{"frame": 0, "value": False}, {"frame": 30, "value": True}])

    def test_output_is_deterministic(self):
        a, b = os.path.join(self.tmp, "a"), os.path.join(self.tmp, "b")
        self.generate(a, jobs=1)
        self.generate(b, jobs=3)
        self.assertEqual(tree_digest(a), tree_digest(b))

    @staticmethod
    def drop_real_art(path):
        with open(path, "wb") as f:
            f.write(b"real art")

    @staticmethod
    def is_real_art(path):
        with open(path, "rb") as f:
            return f.read() == b"real art"

    def test_real_art_in_place_is_kept(self):
        out = os.path.join(self.tmp, "out")
        self.generate(out)
        real = os.path.join(out, "img/bg/bg.png")
        self.drop_real_art(real)
        os.remove(os.path.join(out, "img/sheet.png"))
        self.generate(out)
        self.assertTrue(self.is_real_art(real))
        self.assertTrue(os.path.exists(os.path.join(out, "img/sheet.png")))
        # the record no longer claims the real file, so it stays across further runs
        self.generate(out)
        self.assertTrue(self.is_real_art(real))

    def test_entries_dropped_from_the_manifest_go_but_real_art_stays(self):
        out = os.path.join(self.tmp, "out")
        self.generate(out)
        real = os.path.join(out, "res/x/x.png")
        self.drop_real_art(real)
        with open(self.manifest_path, "w", encoding="utf-8") as f:
            f.write("picture img/bg/bg.png 64x96\n")
        self.generate(out)
        self.assertTrue(os.path.exists(os.path.join(out, "img/bg/bg.png")))
        self.assertFalse(os.path.exists(os.path.join(out, "img/sheet.plist")))
        self.assertFalse(os.path.exists(os.path.join(out, "res/x/x.anim.json")))
        self.assertTrue(self.is_real_art(real))

    def test_bad_manifest_fails_the_build(self):
        with open(self.manifest_path, "w", encoding="utf-8") as f:
            f.write("frame lonely.png 4x4\n")
        r = subprocess.run([sys.executable, os.path.join(ART_DIR, "generate.py"), self.manifest_path,
                            os.path.join(self.tmp, "out")], capture_output=True, text=True)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("before any sheet", r.stderr)


if __name__ == "__main__":
    unittest.main()
