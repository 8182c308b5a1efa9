"""The six one-shot sound effects, each under 1.5 seconds and each with its
own character so that the player can tell them apart without looking."""
import numpy as np

from . import synth
from .synth import RATE, frequency, times

# Effects share one loudness: their loudest tenth of a second reaches this
# RMS level (about -13 dB of full scale), unless the peak limit comes first.
# Played at volume 0.3 they sit some 6 dB above the music at volume 0.1.
LOUDNESS = 0.22
PEAK_LIMIT = 0.9


def silence(seconds):
    return np.zeros(int(round(seconds * RATE)))


def placed(total, pieces):
    """Mixes (start in seconds, sound) pairs into one buffer of `total` seconds."""
    mix = silence(total)
    for start, sound in pieces:
        first = int(round(start * RATE))
        count = min(sound.size, mix.size - first)
        mix[first:first + count] += sound[:count]
    return mix


def loudest_rms(sound, window=0.1):
    length = int(window * RATE)
    power = np.convolve(sound ** 2, np.ones(length) / length, "valid")
    return np.sqrt(power.max())


def finished(sound):
    """The effect faded out at its end and brought to the common loudness."""
    sound = synth.fade_out(sound, 0.03)
    gain = min(LOUDNESS / loudest_rms(sound), PEAK_LIMIT / np.abs(sound).max())
    return sound * gain


def glass_bell(note, duration, decay=0.25):
    f = frequency(note)
    return synth.partials(f, duration, [(1, 1.0, decay), (2.0, 0.4, decay * 0.6),
                                        (3.01, 0.25, decay * 0.4), (5.43, 0.12, decay * 0.2)],
                          0.001)


def coin():
    """Two bright bell notes, B5 then E6: the classic pick-up."""
    return finished(placed(0.5, [(0.0, glass_bell("B5", 0.1, 0.08)),
                                 (0.07, glass_bell("E6", 0.43, 0.18))]))


def money():
    """A cascade of five coin bells rising over an E major chord, with a
    glittering tail."""
    rng = np.random.default_rng(5)
    notes = ("E6", "G#6", "B6", "E7", "G#7")
    pieces = [(0.065 * index, glass_bell(note, 0.6, 0.16)) for index, note in enumerate(notes)]
    glitter = synth.noise_burst(rng, 0.6, 0.18, 7000, 14000) * 0.25
    pieces.append((0.3, glitter))
    pieces.append((0.3, 0.6 * glass_bell("E6", 0.65, 0.3)))
    return finished(placed(0.95, pieces))


def health():
    """A warm, rising C major arpeggio on celesta above a soft pad, with a
    gliding shimmer: the brain feels better."""
    pieces = [(0.09 * index, synth.celesta(note, 0.9)) for index, note in
              enumerate(("C5", "E5", "G5", "C6"))]
    pad = sum(synth.soft_pad(note, 1.05, 0.15) for note in ("C4", "E4", "G4"))
    pieces.append((0.0, pad * 1.2))
    t = times(0.8)
    shimmer = synth.sweep(0.8, 800.0, 2400.0) * np.exp(-t / 0.3) * np.clip(t / 0.2, 0, 1) * 0.15
    pieces.append((0.15, shimmer))
    return finished(placed(1.1, pieces))


def kill():
    """A falling whoosh into a deep boom with a mocking descending horn: every
    gadget drops at once."""
    rng = np.random.default_rng(10)
    t = times(0.5)
    whoosh = synth.band_passed(rng.standard_normal(t.size), 600.0, 5000.0)
    whoosh = whoosh / np.abs(whoosh).max() * np.sin(np.pi * t / 0.5) ** 2 * 0.5
    boom = synth.sweep(0.9, 160.0, 35.0) * np.exp(-times(0.9) / 0.3)
    crackle = synth.noise_burst(rng, 0.6, 0.15, 80.0, 2500.0) * 0.6
    horn_notes = ("A3", "F3", "D3")
    horn = [(0.45 + 0.16 * index, 0.35 * synth.brass(note, 0.4 if index < 2 else 0.7,
                                                      0.14 if index < 2 else 0.5))
            for index, note in enumerate(horn_notes)]
    return finished(placed(1.3, [(0.0, whoosh), (0.4, boom), (0.4, crackle)] + horn))


def brain_hit():
    """A squishy, wobbling thud: something bumped the brain."""
    rng = np.random.default_rng(7)
    duration = 0.6
    t = times(duration)
    pitch = 70.0 + 190.0 * np.exp(-t / 0.08)
    wobble = 1.0 + 0.12 * np.sin(2 * np.pi * 17.0 * t) * np.exp(-t / 0.25)
    body = np.sin(2 * np.pi * np.cumsum(pitch * wobble) / RATE) * np.exp(-t / 0.2)
    splat = synth.noise_burst(rng, 0.25, 0.05, 150.0, 1200.0) * 0.7
    return finished(placed(duration, [(0.0, body), (0.0, splat)]))


def metal_clank(base, duration=0.35):
    return synth.partials(base, duration, [(1.0, 1.0, 0.09), (2.32, 0.7, 0.06),
                                           (3.86, 0.5, 0.04), (5.12, 0.35, 0.03)], 0.0008)


def trap():
    """A ratchet, two metal clanks and a solid thunk: a trap snaps into place."""
    rng = np.random.default_rng(3)
    clicks = [(0.025 * index, synth.noise_burst(rng, 0.02, 0.003, 3000.0, 9000.0) * 0.5)
              for index in range(6)]
    thunk = synth.sweep(0.25, 180.0, 60.0) * np.exp(-times(0.25) / 0.06)
    return finished(placed(0.65, clicks + [(0.17, metal_clank(620.0)),
                                           (0.3, metal_clank(455.0)),
                                           (0.3, thunk)]))


EFFECTS = {
    "coin.ogg": coin,
    "pu_money.ogg": money,
    "pu_health.mp3": health,
    "pu_kill.mp3": kill,
    "brainhit.mp3": brain_hit,
    "trap.mp3": trap,
}
