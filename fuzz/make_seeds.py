#!/usr/bin/env python3
"""Writes the seed corpora under corpus/<target>/ (run from anywhere; rerun after changing it).
Every seed is small and made here, so the corpora can be rebuilt. The pictures use libwebp
through ctypes and the MP3s use lame; the character seeds pack the combat test fixture."""
import ctypes, io, json, os, shutil, struct, subprocess, tempfile, wave, zipfile, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
FIXTURE = os.path.join(HERE, "..", "tests", "data", "combat", "assets", "characters", "sabreur")
HOSTILE_IMAGES = os.path.join(HERE, "..", "tests", "data", "render", "hostile")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- pictures ---

def png(width, height, colour_type=6, depth=8, rows=None):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]
    if rows is None:
        rows = [bytes((x * 40 + y * 70 + c * 90) & 0xFF for x in range(width) for c in range(channels))
                for y in range(height)]
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if colour_type == 3:
        out += chunk(b"PLTE", bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]))
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def webp(width, height, lossless):
    lib = ctypes.CDLL("libwebp.so.7")
    rgba = bytes((x * 50 + y * 30 + c * 80) & 0xFF if c < 3 else (255 if x % 2 else 128)
                 for y in range(height) for x in range(width) for c in range(4))
    out = ctypes.POINTER(ctypes.c_uint8)()
    if lossless:
        n = lib.WebPEncodeLosslessRGBA(rgba, width, height, width * 4, ctypes.byref(out))
    else:
        n = lib.WebPEncodeRGBA(rgba, width, height, width * 4, ctypes.c_float(60.0), ctypes.byref(out))
    data = ctypes.string_at(out, n)
    lib.WebPFree(out)
    return data


def bmp(width, height):
    row = (width * 3 + 3) // 4 * 4
    pixels = b"".join(bytes((x * 60) & 0xFF for x in range(width * 3)) + b"\x00" * (row - width * 3)
                      for _ in range(height))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def images():
    put("image", "rgba_4x4.png", png(4, 4))
    put("image", "grey_3x2.png", png(3, 2, colour_type=0))
    put("image", "palette_2x2.png", png(2, 2, colour_type=3, rows=[bytes([0, 1]), bytes([2, 1])]))
    put("image", "rgb16_2x1.png", png(2, 1, colour_type=2, depth=16))
    put("image", "lossless_5x3.webp", webp(5, 3, True))
    put("image", "lossy_8x8.webp", webp(8, 8, False))
    put("image", "rgb_3x2.bmp", bmp(3, 2))
    # Tiny files whose headers declare 16384 x 16384 (kept with the tests' data).
    for name in sorted(os.listdir(HOSTILE_IMAGES)):
        with open(os.path.join(HOSTILE_IMAGES, name), "rb") as f:
            put("image", name, f.read())


# --- fonts ---

def ttf(glyph_points, units_per_em=1000, kern=False):
    """A TrueType font with .notdef and 'A' (one closed contour of on-curve points), mapped by
    a format 4 cmap; with kern, a kerning pair A-A."""
    def table_checksum(data):
        data += b"\0" * (-len(data) % 4)
        return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF

    xs = [p[0] for p in glyph_points]
    ys = [p[1] for p in glyph_points]
    n = len(glyph_points)
    glyph = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys)) + struct.pack(">H", n - 1) + struct.pack(">H", 0)
    glyph += bytes([1] * n)  # every point on the curve, coordinates as shorts
    prev = 0
    for x in xs:
        glyph += struct.pack(">h", x - prev)
        prev = x
    prev = 0
    for y in ys:
        glyph += struct.pack(">h", y - prev)
        prev = y
    glyph += b"\0" * (len(glyph) % 2)
    glyf = glyph
    loca = struct.pack(">HHH", 0, 0, len(glyph) // 2)
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, units_per_em, 0, 0,
                             min(xs), min(ys), max(xs), max(ys), 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">Ihhh" + "h" * 12 + "H", 0x00010000, 800, -200, 0, 1000, 0, 0, 1000, 1, 0, 0,
                             0, 0, 0, 0, 0, 2),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, n, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": struct.pack(">HhHh", 500, 0, 700, 0),
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + struct.pack(">HHHHHHH", 4, 32, 0, 4, 4, 1, 0) +
                 struct.pack(">HH", 0x41, 0xFFFF) + struct.pack(">H", 0) + struct.pack(">HH", 0x41, 0xFFFF) +
                 struct.pack(">hh", -0x40, 1) + struct.pack(">HH", 0, 0),
        b"loca": loca,
        b"glyf": glyf,
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, 0, 0, 0, 0, 0, 0, 0),
    }
    if kern:
        tables[b"kern"] = struct.pack(">HH", 0, 1) + struct.pack(">HHHHHHH", 0, 20, 1, 1, 6, 0, 0) + \
                          struct.pack(">HHh", 1, 1, -80)
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, 0)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += tag + struct.pack(">III", table_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


def fonts():
    square = [(50, 0), (650, 0), (650, 700), (50, 700)]
    put("font", "square.ttf", ttf(square))
    put("font", "kerned.ttf", ttf(square, kern=True))
    put("font", "huge_outline.ttf", ttf([(-16000, -16000), (16000, -16000), (16000, 16000), (-16000, 16000)],
                                        units_per_em=16))
    put("font", "cut_short.ttf", ttf(square)[:200])


# --- packs ---

def zip_bytes(entries, method=zipfile.ZIP_DEFLATED):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    return buf.getvalue()


def packs():
    entries = [("assets/characters/pelunari/idle.json", json.dumps({"hframes": 2, "texture": "idle.png"})),
               ("assets/characters/pelunari/idle.png", png(4, 2)),
               ("assets/ui/lore/texte.txt", "Légendes\n"),
               ("assets/base.txt", "du paquet")]
    put("pack", "zip_deflated", b"\x00" + zip_bytes(entries))
    put("pack", "pck_stored", b"\x01" + zip_bytes(entries, zipfile.ZIP_STORED))
    put("pack", "folders_only", b"\x00" + zip_bytes([("a/", ""), ("a/b/", ""), ("a/b/c.txt", "c")]))
    put("pack", "empty_zip", b"\x01" + zip_bytes([]))


# --- validator names ---

def validator():
    files = {name: open(os.path.join(FIXTURE, name), "rb").read() for name in sorted(os.listdir(FIXTURE))}
    character = files.pop("character.json")
    folder = character + b"".join(b"\n== sabreur/" + name.encode() + b"\n" + data for name, data in files.items())
    put("validator", "first_folder", b"\x01" + text("assets/characters/sabreur") + folder)
    put("validator", "korbelam", b"\x00" + text("korbelam") + folder)
    put("validator", "pelunari", b"\x00" + text("pelunari") + folder + b"\n== pelunari/idle.json\n" + files["idle.json"])
    put("validator", "unsafe_folder", b"\x01" + text("../../etc") + b"{}")
    put("validator", "odd_key", b"\x00" + text("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                                 "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9x") + b"{}")


# --- sounds ---

def wav(channels, width, rate, frames):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        top = (1 << (8 * width - 1)) - 1
        samples = []
        for i in range(frames):
            v = ((i * 37) % 200 - 100) * top // 100
            for _ in range(channels):
                samples.append(v + 128 if width == 1 else v)
        fmt = {1: "B", 2: "h", 4: "i"}[width]
        w.writeframes(struct.pack("<%d%s" % (len(samples), fmt), *samples))
    return buf.getvalue()


def mp3(channels, rate, frames):
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.wav"), os.path.join(tmp, "out.mp3")
        with open(src, "wb") as f:
            f.write(wav(channels, 2, rate, frames))
        subprocess.run(["lame", "--quiet", "-b", "32", "--resample", str(rate // 1000), src, dst], check=True)
        with open(dst, "rb") as f:
            return f.read()


def sounds():
    put("audio", "mono_u8_8k.wav", wav(1, 1, 8000, 200))
    put("audio", "stereo_s16_22k.wav", wav(2, 2, 22050, 300))
    put("audio", "mono_s32_44k.wav", wav(1, 4, 44100, 100))
    put("audio", "mono_16k.mp3", mp3(1, 16000, 1600))
    put("audio", "stereo_22k.mp3", mp3(2, 22050, 2205))


# --- text formats ---

def configs():
    put("config_file", "settings.cfg",
        "[settings]\nmaster=1.0\nmusic=0.8\nsfx=1.0\nmute_unfocused=true\nfps_cap=60\nhud_scale=1.0\n"
        "quality=2\ntouch_opacity=0.75\n")
    put("config_file", "controls.cfg", "[p1]\nleft=4\nright=7\nup=26\ndown=22\nlp=13\n\n[p2]\nleft=80\nlp=89\n")
    put("config_file", "online.cfg",
        "\ufeff; compte\n[compte]\n\"nom du joueur\"=\"Léoparde Oyá\"\ntoken=\"abc\"\nlist=[1,2.5,\"trois\",null]\n"
        "dict={\"a\":{\"b\":[true,false]}}\n# fin\n")
    put("config_file", "damaged.cfg", "clé sans section=1\n[settings\nmaster=\nfps_cap=1e999\n[\"é t\\u00e9\"]\n"
                                      "x = -0.0\r\nbig=18446744073709551615\nneg=-9223372036854775808\n")


def jsons():
    put("json", "reply.json", json.dumps({"ok": True, "token": "t0k", "player": {"name": "Kor Belam", "elo": 1200,
                                          "rank": 4.0, "tags": ["a", "b"]}}))
    put("json", "catalogue.json", json.dumps({"packs": [{"id": "pack_1", "version": "2", "size": 123456789,
                                             "sha256": "00" * 32, "title": "Légendes\u00a0!"}]}, ensure_ascii=False))
    put("json", "peer.json", '{"t":"input","f":184467440737095516,"b":[1,-2,3e2],"s":"\\ud83d\\ude00\\u0000"}')
    put("json", "numbers.json", "[0,-0,1e-400,1.5e308,-9223372036854775808,18446744073709551615,0.1]")
    put("json", "nested.json", "[" * 40 + "{}" + "]" * 40)


def text(s):
    """A text as fuzz::Reader reads it: its length byte, then its bytes."""
    data = s.encode("utf-8") if isinstance(s, str) else s
    return bytes([len(data)]) + data


def paths():
    # The folder of a reference as a text, then the path.
    for i, (folder, path) in enumerate([("assets/characters/sabreur", "idle"), ("", "config/server.cfg"),
                                        ("a", "../secret.txt"), ("assets/x", "assets/ui/move"),
                                        ("", "a b/c.json"), ("", "/etc/passwd"), ("", "a\\b:c/./d/"),
                                        ("x", "config/")]):
        put("path", "path_%d" % i, text(folder) + path.encode())


def texts():
    # Font size, width (two bytes), letter spacing and the cut flag, then the text.
    for i, data in enumerate(["Voulez-vous vraiment quitter\u00a0? Les réglages sont enregistrés.".encode(),
                              "KOR BELAM\nSAMILORE\r\n« Le lion\u202fdu Mandé\u00a0»\r".encode(),
                              b"Unmotbeaucouptroplongpourlalignequelonveutdessiner aussi",
                              b"bad \xff\xfe bytes \xc3 and \xed\xa0\x80 surrogate \xf4\x90\x80\x80 \xc0\xaf",
                              "\u200bzero\u200bwidth\tand\u3000ideographic  spaces  ".encode()]):
        width = 40 + i * 150
        put("text_layout", "text_%d" % i, bytes([18 + i * 10, width >> 8, width & 0xFF, 4 + i, i % 2]) + data)


def line_edits():
    # Operation scripts: an operation byte, then its arguments (see line_edit.cpp).
    SET, INSERT, TYPE, COMPOSE, BACK, DELETE, SELECT, CARET, LIMIT, KEY, POINTER, CLIPBOARD, EDITABLE, LOOK = range(14)
    BACKSPACE, DEL, LEFT, RIGHT, HOME, END, RETURN, INS, A, C, X, V, SPACE = range(13)
    NONE, SHIFT, CTRL, CTRL_SHIFT, ALT, GUI = range(6)
    key = lambda k, mods=NONE: bytes([KEY, k, mods, 0])
    put("line_edit", "type_and_edit", bytes([TYPE]) + text("Léoparde") + bytes([BACK, 1]) + key(LEFT, CTRL) +
        bytes([TYPE]) + text(" Oyá") + key(HOME, SHIFT) + key(X, CTRL) + key(V, CTRL) + key(END) +
        bytes([DELETE, 0, BACK, 0]))
    put("line_edit", "limit_and_paste", bytes([LIMIT, 20, CLIPBOARD]) + text("Kor\nBelam\tOyá \u2028x") +
        key(V, CTRL) + bytes([SELECT, 2, 6]) + key(INS, SHIFT) + bytes([INSERT]) + text("abcdefghijklmnopqrstuvwxyz") +
        bytes([LIMIT, 3, EDITABLE, 0]) + key(BACKSPACE) + bytes([EDITABLE, 1, SET]) + text("é\x00\x1b\xff"))
    put("line_edit", "ime", bytes([COMPOSE, 5]) + text("かな") + key(LEFT) + bytes([COMPOSE, 1]) + text("") +
        bytes([TYPE]) + text("漢") + bytes([LOOK, 1, 144, 1, POINTER, 0, 1, SHIFT, 1, 200, POINTER, 1, 1, NONE, 0, 120,
                                           POINTER, 0, 0, NONE, 0, 0, CARET, 250]) + key(DEL, CTRL) + key(A, CTRL))


def content():
    files = {name: open(os.path.join(FIXTURE, name), "rb").read() for name in sorted(os.listdir(FIXTURE))}
    character = files.pop("character.json")
    whole = character + b"".join(b"\n== sabreur/" + name.encode() + b"\n" + data for name, data in files.items())
    put("content", "fixture_folder", whole)
    one = (b'{"idle_anim":"idle","moves":["lp"],"throw_move":"grab"}'
           b"\n== sabreur/idle.json\n" + files["idle.json"] + b"\n== sabreur/idle.png\n" + files["idle.png"] +
           b"\n== sabreur/lp.json\n" + files["lp.json"] + b"\n== sabreur/lp_anim.json\n" + files["lp_anim.json"])
    put("content", "one_move", one)
    put("content", "overlay", character + b"\n== pelunari/idle.json\n" + files["idle.json"] +
        b"\n== pelunari/walk.json\n{\"hframes\":0,\"frames\":[-1,9999],\"pose_ticks\":[0,1e9]}" +
        b"\n== pelunari/lp.json\n{\"startup\":1e300,\"guard\":\"low\",\"pose_hitboxes\":[[1,2,-3,4]]}")
    put("content", "super", files["super.json"] + b"\n== sabreur/super.json\n" + files["super.json"])


# --- peer packets ---

def peer(v):
    if isinstance(v, bool):
        return b"\x06" + bytes([int(v)])
    if isinstance(v, int):
        return b"\x01" + struct.pack("<q", v)
    if isinstance(v, str):
        b = v.encode("utf-8")
        return b"\x02" + struct.pack("<H", len(b)) + b
    if isinstance(v, tuple):  # 32-bit integers
        return b"\x05" + struct.pack("<H", len(v)) + b"".join(struct.pack("<i", x) for x in v)
    if isinstance(v, list):
        return b"\x03" + struct.pack("<H", len(v)) + b"".join(peer(x) for x in v)
    out = b"\x04" + struct.pack("<H", len(v))
    for k, x in v.items():
        kb = k.encode("utf-8")
        out += struct.pack("<H", len(kb)) + kb + peer(x)
    return out


def peer_packets():
    packets = {
        "ping": ["p", 123456], "pong": ["q", 123456], "input": ["i", 600, tuple([0x3FF] * 12)],
        "check": ["c", 60, -5], "sel": {"t": "sel", "cursor": 26, "step": 2, "palette": 4},
        "stage_cur": {"t": "stage_cur", "i": 3}, "back_select": {"t": "back_select"},
        "start": {"t": "start", "p1": "korbelam", "p2": "marekoba", "pal1": 0, "pal2": 4, "stage": 2,
                  "delay": 5, "seq": 0},
        "nested": [[1, True], {"k": "Léoparde"}],
    }
    for name, v in packets.items():
        put("peer_codec", name, b"\x01" + peer(v))
# --- the stand-in server ---

def server_requests():
    """method, target, Authorization and Range lines, then the body (see server_request.cpp)."""
    def req(method, target, body="", auth="", rng=""):
        return "\n".join([method, target, auth, rng]) + "\n" + body
    bearer = "Bearer @ONLINE"
    seeds = {
        "login": req("POST", "/api/online/login", json.dumps({"device_key": "b" * 64})),
        "me": req("POST", "/api/online/me", json.dumps({"name": "Léoparde", "country": "SN", "avatar": 3,
                                                         "fav_char": "samilore"}), bearer),
        "room": req("POST", "/api/online/room", "{}", bearer),
        "result": req("POST", "/api/online/result", json.dumps({"code": "@ROOM", "seq": 0, "winner": 1}), bearer),
        "google": req("POST", "/api/auth/google/start", json.dumps({"mode": "web"}), bearer),
        "status": req("GET", "/api/auth/google/status?state=" + "0" * 32),
        "auth_me": req("GET", "/api/auth/me", "", bearer),
        "content_login": req("POST", "/api/login", json.dumps({"guest": True})),
        "catalog": req("GET", "/api/catalog?base=12&variant=lite", "", "Bearer @CONTENT"),
        "link": req("GET", "/api/link?id=game&variant=desktop", "", "Bearer @CONTENT"),
        "file": req("GET", "/files/game_v1.pck?exp=99999999999&sig=00", "", "", "bytes=10-"),
        "choose": req("POST", "/fake/google/choose", "state=" + "0" * 32 + "&choice=accept&email=a%40b.c"),
        "fault": req("POST", "/test/fault", json.dumps({"reset": True, "relay_jitter_ms_0": 2147483647,
                                                        "overrun": 9223372036854775807})),
        "clock": req("POST", "/test/clock", json.dumps({"advance_s": 9223372036854775807})),
        "nested": req("POST", "/api/online/me", "[" * 3000 + "]" * 3000, bearer),
    }
    for name, data in seeds.items():
        put("server_request", name, data)


def server_frames():
    """First byte odd: a text frame read as a hello; even: a binary frame read as a peer packet."""
    put("server_ws", "hello", b"\x01" + json.dumps({"t": "hello", "token": "abc"}).encode())
    put("server_ws", "hello_bare", b"\x01" + b'{"t":"hello"}')
    put("server_ws", "hello_empty_token", b"\x01" + b'{"t": "hello", "token":""}')
    put("server_ws", "hello_deep", b"\x01" + b'{"t":"hello","token":' + b"[" * 2000 + b"]" * 2000 + b"}")
    put("server_ws", "start", b"\x00\x01" + peer({"t": "start", "p1": "korbelam", "p2": "marekoba", "pal1": 0,
                                                  "pal2": 4, "stage": 2, "delay": 5, "seq": 3}))
    put("server_ws", "input", b"\x00\x01" + peer(["i", 600, tuple([0x3FF] * 4)]))


def stages():
    layer = {"texture": "assets/stages/x/sky.webp", "scroll": 0.0, "horizon_row": 460}
    put("stage_file", "stage.json", json.dumps({
        "width": 2600, "min_zoom": 0.85, "horizon_y": 703, "wall_margin": 120, "sky_color": "#1a1240",
        "haze_color": "#ffc890", "haze_alpha": 0.22, "haze_height": 340, "music": "assets/audio/music/a.mp3",
        "music_db": -9.0, "layers": [layer, dict(layer, scroll=1.0, horizon_row=10, foreground=True)],
        "weather": {"rain": "assets/audio/weather/rain.mp3", "thunder": ["t1.mp3", "t2.mp3"]}}))
    put("stage_file", "odd.json", '{"width":-5,"min_zoom":1e309,"horizon_y":"x","sky_color":"#12",'
        '"layers":[{"texture":"","scroll":-1},{"texture":"a","horizon_row":1e300,"scroll":7},3,null],"weather":[]}')


if __name__ == "__main__":
    images()
    sounds()
    configs()
    jsons()
    paths()
    texts()
    line_edits()
    content()
    fonts()
    packs()
    validator()
    peer_packets()
    stages()
    server_requests()
    server_frames()
