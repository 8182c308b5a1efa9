"""Small additive synthesiser for the game's music and effects.

Instruments are sums of decaying partials and filtered noise; all randomness
comes from seeded generators. Music is mixed into a circular buffer, so that
notes and reverb tails that run past the end continue at the start and the
track loops without a seam.
"""
import numpy as np

RATE = 44100
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """MIDI number of a note name such as "A4", "C#5" or "Bb3"."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return pitch + 12 * (int(rest) + 1)


def frequency(note):
    number = midi(note) if isinstance(note, str) else note
    return 440.0 * 2.0 ** ((number - 69) / 12.0)


def times(duration):
    return np.arange(int(round(duration * RATE))) / RATE


def attack_release(t, attack, release_at=None, release=0.02):
    """Linear fade-in over `attack` seconds and, if given, a fade-out that
    begins at `release_at`; keeps notes free of clicks."""
    shape = np.clip(t / max(attack, 1e-4), 0.0, 1.0)
    if release_at is not None:
        shape = shape * np.clip((release_at + release - t) / release, 0.0, 1.0)
    return shape


def partials(freq, duration, spectrum, attack=0.004, hold=None):
    """Sum of sine partials (ratio, amplitude, decay time in seconds);
    `hold` cuts the note off softly after that many seconds."""
    t = times(duration)
    wave = np.zeros_like(t)
    for ratio, amplitude, decay in spectrum:
        if freq * ratio >= RATE / 2.2:
            continue
        wave += amplitude * np.sin(2 * np.pi * freq * ratio * t) * np.exp(-t / decay)
    return wave * attack_release(t, attack, hold, 0.03 if hold is not None else 0.02)


def celesta(note, duration=1.2, hold=None):
    f = frequency(note)
    return partials(f, duration, [(1, 1.0, 0.5), (2, 0.35, 0.25), (3, 0.12, 0.12),
                                  (4.2, 0.18, 0.06)], 0.002, hold)


def marimba(note, duration=0.8):
    f = frequency(note)
    return partials(f, duration, [(1, 1.0, 0.35), (3.93, 0.3, 0.05), (9.8, 0.08, 0.015)], 0.003)


def pizzicato_bass(note, duration=0.9):
    f = frequency(note)
    return partials(f, duration, [(1, 1.0, 0.45), (2, 0.5, 0.25), (3, 0.25, 0.15),
                                  (4, 0.1, 0.08)], 0.005)


def soft_pad(note, duration, attack=0.4):
    """A warm, slowly swelling chord voice: two detuned band-limited saws."""
    t = times(duration)
    f = frequency(note)
    wave = np.zeros_like(t)
    for detune in (-0.004, 0.004):
        for k in range(1, 7):
            wave += np.sin(2 * np.pi * f * (1 + detune) * k * t + k) / k ** 1.6
    swell = np.clip(t / attack, 0, 1) * np.clip((duration - t) / attack, 0, 1)
    return wave * swell * 0.2


def brass(note, duration, hold):
    """A rounded low brass stab for the boss theme."""
    t = times(duration)
    f = frequency(note)
    brightness = 0.4 + 0.6 * np.exp(-t / 0.15)
    wave = np.zeros_like(t)
    for k in range(1, 10):
        wave += np.sin(2 * np.pi * f * k * t) * brightness ** (k - 1) / k
    return wave * attack_release(t, 0.02, hold, 0.08)


def tremolo_strings(note, duration, rate=7.5):
    """A high, trembling string line: a bright tone pulsed in amplitude."""
    t = times(duration)
    f = frequency(note)
    wave = np.zeros_like(t)
    for k in range(1, 6):
        wave += np.sin(2 * np.pi * f * k * t + 0.003 * np.sin(2 * np.pi * 5 * t)) / k ** 1.3
    pulse = 0.6 + 0.4 * np.sin(2 * np.pi * rate * t) ** 2
    swell = np.clip(t / 0.15, 0, 1) * np.clip((duration - t) / 0.15, 0, 1)
    return wave * pulse * swell * 0.3


def kick(duration=0.35, start=110.0, end=45.0):
    t = times(duration)
    pitch = end + (start - end) * np.exp(-t / 0.04)
    phase = 2 * np.pi * np.cumsum(pitch) / RATE
    return np.sin(phase) * np.exp(-t / 0.12) * attack_release(t, 0.001)


def noise_burst(rng, duration, decay, low=0.0, high=RATE / 2):
    """White noise band-passed to low..high Hz, dying away with `decay`."""
    t = times(duration)
    noise = band_passed(rng.standard_normal(t.size), low, high)
    return noise / (np.abs(noise).max() + 1e-9) * np.exp(-t / decay) * attack_release(t, 0.001)


def band_passed(signal, low, high):
    """Keeps only the frequencies between low and high, with soft edges."""
    spectrum = np.fft.rfft(signal)
    freqs = np.fft.rfftfreq(signal.size, 1.0 / RATE)
    lower = 1.0 / (1.0 + (low / np.maximum(freqs, 1.0)) ** 4)
    upper = 1.0 / (1.0 + (freqs / high) ** 4)
    return np.fft.irfft(spectrum * lower * upper, signal.size)


def tom(note, duration=0.5):
    t = times(duration)
    f = frequency(note)
    pitch = f * (1.0 + 0.5 * np.exp(-t / 0.03))
    phase = 2 * np.pi * np.cumsum(pitch) / RATE
    return np.sin(phase) * np.exp(-t / 0.18) * attack_release(t, 0.001)


def sweep(duration, start, end, shape=np.sin):
    """A tone gliding exponentially from start to end Hz."""
    t = times(duration)
    pitch = start * (end / start) ** (t / duration)
    return shape(2 * np.pi * np.cumsum(pitch) / RATE)


def fade_out(signal, seconds):
    """The signal with its last moments faded to silence, so that its end
    never clicks."""
    n = min(signal.shape[0], int(seconds * RATE))
    shaped = signal.copy()
    shaped[-n:] *= np.linspace(1.0, 0.0, n) ** 2
    return shaped


def pan(mono, position):
    """Constant-power stereo placement; position -1 is left, 1 right."""
    angle = (position + 1.0) * np.pi / 4.0
    return np.stack([mono * np.cos(angle), mono * np.sin(angle)], axis=-1)


class LoopMix:
    """A stereo buffer of exact loop length; sounds that run past its end
    wrap around to its start."""

    def __init__(self, length):
        self.buffer = np.zeros((length, 2))

    def add(self, sound, start, gain=1.0, position=0.0):
        sound = fade_out(sound, 0.01)
        stereo = pan(sound, position) * gain if sound.ndim == 1 else sound * gain
        length = self.buffer.shape[0]
        position = int(start) % length
        while stereo.shape[0] > 0:
            count = min(stereo.shape[0], length - position)
            self.buffer[position:position + count] += stereo[:count]
            stereo = stereo[count:]
            position = 0

    def reverb(self, rng, seconds, wet):
        """A soft hall by circular convolution with decaying noise, one
        impulse per channel for width; circular, so the loop stays seamless."""
        length = self.buffer.shape[0]
        t = np.arange(int(seconds * RATE)) / RATE
        for channel in range(2):
            impulse = np.zeros(length)
            tail = rng.standard_normal(t.size) * np.exp(-t / (seconds / 5.0))
            tail = band_passed(tail, 200.0, 6000.0)
            impulse[:t.size] = tail / np.sqrt(np.sum(tail ** 2))
            dry = self.buffer[:, channel]
            echo = np.fft.irfft(np.fft.rfft(dry) * np.fft.rfft(impulse), length)
            self.buffer[:, channel] = dry + wet * echo
        return self


def normalised(signal, peak):
    return signal * (peak / np.abs(signal).max())


def soft_limited(signal, ceiling):
    """Gently rounds off the rare peaks above 70 % of the ceiling."""
    knee = 0.7 * ceiling
    magnitude = np.abs(signal)
    over = magnitude > knee
    squeezed = knee + (ceiling - knee) * np.tanh((magnitude - knee) / (ceiling - knee))
    return np.where(over, np.sign(signal) * squeezed, signal)
