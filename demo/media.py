"""What the demo serves, made from each song's description (standard library only):
a short melody (WAV, then MP3 through gst-launch-1.0), a cover picture (PNG) and the
lyrics (LRC) timed on the melody's phrases.

A song is an intro phrase, one phrase per lyrics line and an ending phrase. A phrase is
two bars of four beats; each bar has one chord of the song's progression. The lead
plays a major-pentatonic melody whose strong beats fall on chord tones, over a bass
note and a soft chord pad, with a light echo.
"""

import array
import colorsys
import math
import random
import struct
import subprocess
import wave
import zlib

SAMPLE_RATE = 44100
BEATS_PER_BAR = 4
BARS_PER_PHRASE = 2
PHRASE_BEATS = BEATS_PER_BAR * BARS_PER_PHRASE

PENTATONIC = (0, 2, 4, 7, 9)
RHYTHMS = (  # beats of the notes of one phrase, each summing to PHRASE_BEATS
    (1, 1, 1, 1, 1, 1, 2),
    (1.5, 0.5, 1, 1, 1, 1, 2),
    (0.5, 0.5, 1, 1, 1, 1, 1, 2),
    (2, 1, 1, 1.5, 0.5, 2),
    (1, 0.5, 0.5, 1, 1, 2, 2),
    (1, 1, 2, 1, 1, 2),
)


def frequency(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def phrase_seconds(song):
    return PHRASE_BEATS * 60.0 / song["bpm"]


def duration_seconds(song):
    return (len(song["lines"]) + 2) * phrase_seconds(song)


def line_times(song):
    """Start of each lyrics line in seconds: the phrases after the intro."""
    return [(i + 1) * phrase_seconds(song) for i in range(len(song["lines"]))]


def chord_tones(root, degree):
    """Chord of a scale degree given in semitones above the key's root (vi is minor)."""
    third = 3 if degree in (2, 4, 9) else 4
    base = root + degree
    return (base, base + third, base + 7)


def pentatonic_pitch(root, index):
    octave, step = divmod(index, len(PENTATONIC))
    return root + 12 * octave + PENTATONIC[step]


def nearest_chord_tone(pitch, chord):
    candidates = [c + 12 * k for c in chord for k in range(-2, 3)]
    return min(candidates, key=lambda c: (abs(c - pitch), c))


def motif(rng, root, chords):
    """One phrase of melody: (start beat, beats, midi pitch) triples."""
    notes, beat, index = [], 0.0, rng.randint(5, 8)
    rhythm = rng.choice(RHYTHMS)
    for n, beats in enumerate(rhythm):
        index = max(3, min(11, index + rng.choice((-2, -1, -1, 0, 1, 1, 2))))
        pitch = pentatonic_pitch(root + 12, index)
        if beat % BEATS_PER_BAR == 0 or n == len(rhythm) - 1:
            pitch = nearest_chord_tone(pitch, chords[int(beat // BEATS_PER_BAR)])
        notes.append((beat, beats, pitch))
        beat += beats
    return notes


def compose(song):
    """The song's notes as (start seconds, seconds, midi, voice) with voice lead, bass or pad."""
    rng = random.Random(song["id"] * 7919 + song["root"])
    beat_s = 60.0 / song["bpm"]
    root, progression = song["root"], song["progression"]
    phrases = len(song["lines"]) + 2

    def bar_chord(bar):
        return chord_tones(root, progression[bar % len(progression)])

    themes = {}
    form = "AABA" if len(song["lines"]) % 4 == 0 else "AAB"
    notes = []
    for p in range(phrases):
        bars = (p * BARS_PER_PHRASE, p * BARS_PER_PHRASE + 1)
        chords = [bar_chord(b) for b in bars]
        start = p * PHRASE_BEATS
        for i, b in enumerate(bars):
            chord = chords[i]
            at = (start + i * BEATS_PER_BAR) * beat_s
            last = p == phrases - 1
            length = (PHRASE_BEATS if last else BEATS_PER_BAR) * beat_s
            notes.append((at, length, chord[0] - 24, "bass"))
            for tone in chord[1:]:
                notes.append((at, length, tone - 12, "pad"))
            if last:
                break
        if p == phrases - 1:
            notes.append((start * beat_s, 3 * beat_s, root + 12, "lead"))
            continue
        section = "I" if p == 0 else form[(p - 1) % len(form)]
        key = (section, tuple(progression[b % len(progression)] for b in bars))
        if key not in themes:
            themes[key] = motif(rng, root, chords)
        for beat, beats, pitch in themes[key]:
            gain = 0.55 if section == "I" else 1.0
            notes.append(((start + beat) * beat_s, beats * beat_s * 0.92, pitch, ("lead", gain)))
    return notes


def voice_samples(kind, freq, seconds, timbre):
    """Samples of one note with its envelope."""
    n = int(seconds * SAMPLE_RATE)
    w = 2.0 * math.pi * freq / SAMPLE_RATE
    sin = math.sin
    if kind == "bass":
        attack, release, amp = 0.02, 0.15, 0.30
        raw = [sin(w * i) + 0.25 * sin(2 * w * i) for i in range(n)]
    elif kind == "pad":
        attack, release, amp = 0.35, 0.30, 0.07
        raw = [sin(w * i) for i in range(n)]
    elif timbre == "triangle":
        attack, release, amp = 0.012, 0.08, 0.30
        raw = [sin(w * i) - sin(3 * w * i) / 9 + sin(5 * w * i) / 25 for i in range(n)]
    elif timbre == "bell":
        attack, release, amp = 0.004, 0.10, 0.34
        decay = -3.0 / SAMPLE_RATE
        raw = [(sin(w * i) + 0.3 * sin(2.01 * w * i) + 0.12 * sin(3.99 * w * i)) * math.exp(decay * i)
               for i in range(n)]
    else:
        attack, release, amp = 0.015, 0.08, 0.32
        raw = [sin(w * i) + 0.2 * sin(2 * w * i) for i in range(n)]
    a = max(1, int(attack * SAMPLE_RATE))
    r = max(1, min(n - a, int(release * SAMPLE_RATE)))
    out = []
    for i, v in enumerate(raw):
        e = i / a if i < a else (1.0 if i < n - r else (n - i) / r)
        out.append(amp * e * v)
    return out


def render(song):
    """The song as a list of float samples in -1..1."""
    total = int((duration_seconds(song) + 1.0) * SAMPLE_RATE)
    mix = [0.0] * total
    for at, seconds, midi, voice in compose(song):
        kind, gain = voice if isinstance(voice, tuple) else (voice, 1.0)
        seg = voice_samples(kind, frequency(midi), seconds, song["timbre"])
        s = int(at * SAMPLE_RATE)
        seg = seg[:total - s]
        mix[s:s + len(seg)] = [m + gain * v for m, v in zip(mix[s:s + len(seg)], seg)]
    delay = int(0.27 * SAMPLE_RATE)
    for i in range(total - 1, delay - 1, -1):
        mix[i] += 0.22 * mix[i - delay]
    peak = max(1e-9, max(abs(v) for v in mix))
    scale = 0.8 / peak
    fade = int(0.8 * SAMPLE_RATE)
    for i in range(fade):
        mix[total - 1 - i] *= i / fade
    return [v * scale for v in mix]


def write_wav(song, path):
    samples = array.array("h", (int(v * 32767) for v in render(song)))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(samples.tobytes())


def encode_mp3(song, wav_path, mp3_path):
    """Encodes with GStreamer; the MP3 carries the title and artist as ID3 tags when the
    tag elements exist. Raises CalledProcessError or OSError on failure."""
    head = ["gst-launch-1.0", "-q", "filesrc", f"location={wav_path}", "!", "wavparse", "!",
            "audioconvert", "!"]
    encoder = ["lamemp3enc", "target=bitrate", "bitrate=128", "cbr=true", "!"]
    tail = ["filesink", f"location={mp3_path}"]
    tags = ["taginject", f'tags=title="{song["title"]}",artist="{song["artist"]}"', "!"]
    try:
        subprocess.run(head + tags + encoder + ["id3v2mux", "!"] + tail, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    except subprocess.CalledProcessError:
        subprocess.run(head + encoder + tail, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=120)


def lrc_text(song):
    def stamp(t):
        minutes, seconds = divmod(t, 60.0)
        return f"[{int(minutes):02d}:{seconds:05.2f}]"

    out = [f"[ti:{song['title']}]", f"[ar:{song['artist']}]", f"[al:{song['album']}]",
           "[by:Zuvo demo]", f"{stamp(0.0)}{song['title']} - {song['artist']}"]
    out += [stamp(t) + line for t, line in zip(line_times(song), song["lines"])]
    out.append(stamp(line_times(song)[-1] + phrase_seconds(song)) + "（完）")
    return "\r\n".join(out) + "\r\n"


def png(width, height, rows):
    """A PNG (RGB, 8 bits) from rows of bytes (3 per pixel)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def cover_png(song, size=240):
    """A dusk landscape in the song's colours: a sky gradient, a glowing disc and two
    rows of rolling hills."""
    hue = song["hue"]
    rng = random.Random(song["id"])

    def colour(h, s, v):
        return [c * 255 for c in colorsys.hsv_to_rgb(h % 1.0, s, v)]

    sky_top, sky_low = colour(hue, 0.55, 0.35), colour(hue + 0.08, 0.45, 0.95)
    disc = colour(hue + 0.12, 0.25, 1.0)
    hills = [colour(hue - 0.05, 0.5, 0.55), colour(hue - 0.08, 0.6, 0.32)]
    cx, cy, radius = size * rng.uniform(0.3, 0.7), size * rng.uniform(0.3, 0.45), size * 0.17
    waves = [(rng.uniform(0.55, 0.65), rng.uniform(1.5, 3.0), rng.uniform(0, 6.3)),
             (rng.uniform(0.72, 0.8), rng.uniform(2.0, 4.0), rng.uniform(0, 6.3))]
    def blend(a, b, t):
        return [u + (v - u) * t for u, v in zip(a, b)]

    rows = []
    for y in range(size):
        t = y / (size - 1)
        sky = [a + (b - a) * t for a, b in zip(sky_top, sky_low)]
        row = bytearray()
        for x in range(size):
            d = math.hypot(x - cx, y - cy)
            glow = max(0.0, 1.0 - (d - radius) / (radius * 1.6)) ** 2 * 0.6
            inside = max(0.0, min(1.0, radius - d + 0.5))  # 1 inside the disc, blended at its edge
            c = blend(blend(sky, disc, glow), disc, inside)
            for (level, freq, phase), hill in zip(waves, hills):
                top = size * (level + 0.05 * math.sin(freq * 6.283 * x / size + phase))
                c = blend(c, hill, max(0.0, min(1.0, y - top + 0.5)))
            row += bytes(int(max(0, min(255, v))) for v in c)
        rows.append(row)
    return png(size, size, rows)
