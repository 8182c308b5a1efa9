"""The two music loops.

Background: a bouncy, slightly sneaky tune in D minor at 104 beats a minute:
celesta melody, marimba arpeggios, pizzicato bass, a soft pad and light
percussion; 16 bars, about 37 seconds.

Boss: the same key turned tense at 128 beats a minute: a running sixteenth
bass with a chromatic neighbour, brass stabs, trembling strings, a brass
theme in the second half and heavier drums; 16 bars, 30 seconds.

A melody bar is written as "note/steps" tokens (a step is a sixteenth note;
"-" is a rest) that add up to 16 steps.
"""
import numpy as np

from . import synth
from .synth import RATE, LoopMix, midi

STEPS_PER_BAR = 16

CHORDS = {
    "Dm": ("D", "F", "A"), "Bb": ("Bb", "D", "F"), "C": ("C", "E", "G"),
    "Gm": ("G", "Bb", "D"), "A7": ("A", "C#", "E", "G"), "A": ("A", "C#", "E"),
    "Eb": ("Eb", "G", "Bb"), "C#dim": ("C#", "E", "G"),
}

BACKGROUND_CHORDS = ("Dm", "Dm", "Bb", "C", "Dm", "Gm", "A7", "A7",
                     "Gm", "Dm", "Bb", "A7", "Dm", "Bb", "Gm", "A7")
BACKGROUND_MELODY = (
    "A4/2 D5/2 F5/2 E5/1 D5/1 A4/4 -/4",
    "A4/2 D5/2 F5/2 G5/1 F5/1 E5/4 -/4",
    "F5/2 D5/2 Bb4/2 D5/2 F5/3 G5/1 F5/2 D5/2",
    "E5/2 C5/2 G4/2 C5/2 E5/4 -/4",
    "A5/2 F5/1 -/1 D5/2 F5/1 -/1 A5/2 G5/2 F5/2 E5/2",
    "D5/2 Bb4/2 G4/2 Bb4/2 D5/4 C#5/2 D5/2",
    "E5/2 C#5/2 A4/2 C#5/2 E5/2 G5/2 F5/2 E5/2",
    "C#5/4 E5/4 A4/6 -/2",
    "G5/2 F5/1 -/1 D5/2 Bb4/2 D5/2 G5/2 F5/2 D5/2",
    "F5/2 E5/1 -/1 D5/2 A4/2 D5/4 -/4",
    "D5/2 F5/2 Bb5/2 A5/1 G5/1 F5/4 D5/4",
    "E5/2 C#5/2 E5/2 G5/2 F5/2 E5/2 C#5/4",
    "D5/1 -/1 F5/1 -/1 A5/2 D6/2 C6/2 A5/2 F5/2 A5/2",
    "Bb5/2 A5/2 G5/2 F5/2 G5/4 -/4",
    "G5/2 D5/2 Bb4/2 D5/2 G4/4 A4/2 Bb4/2",
    "A4/2 C#5/2 E5/2 G5/2 A5/4 -/4",
)

BOSS_CHORDS = ("Dm", "Dm", "Eb", "Eb", "Dm", "Dm", "C#dim", "A",
               "Gm", "Gm", "Eb", "Eb", "Dm", "Bb", "A", "A")
BOSS_THEME = (
    "D4/8 F4/8", "E4/8 D4/8", "Eb4/8 G4/8", "F4/8 Eb4/8",
    "D4/8 A3/8", "Bb3/8 D4/8", "C#4/8 E4/8", "A3/12 -/4",
)


def parse_bar(bar):
    """(start step, note or None, length in steps) for each token of a bar."""
    events = []
    step = 0
    for token in bar.split():
        note, length = token.split("/")
        events.append((step, None if note == "-" else note, int(length)))
        step += int(length)
    assert step == STEPS_PER_BAR, f"bar does not fill 16 steps: {bar}"
    return events


def chord_notes(name, octave):
    """The chord's notes stacked upwards from its root in the given octave."""
    notes = []
    last = -1
    for pitch in CHORDS[name]:
        number = midi(f"{pitch}{octave}")
        while number <= last:
            number += 12
        notes.append(number)
        last = number
    return notes


def note_name(number):
    names = ("C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B")
    return f"{names[number % 12]}{number // 12 - 1}"


def step_samples(tempo):
    """Samples per sixteenth note, rounded to a multiple of 8 so that the loop
    length has small factors for the reverb's Fourier transforms."""
    return 8 * int(round(RATE * 60.0 / tempo / 4.0 / 8.0))


def background_music():
    step = step_samples(104)
    bar_length = step * STEPS_PER_BAR
    mix = LoopMix(bar_length * len(BACKGROUND_CHORDS))
    rng = np.random.default_rng(104)
    shaker = [synth.noise_burst(rng, 0.08, 0.018, 5000, 12000) for _ in range(4)]
    snap = synth.noise_burst(rng, 0.15, 0.04, 900, 6000)
    for bar, (chord, melody) in enumerate(zip(BACKGROUND_CHORDS, BACKGROUND_MELODY)):
        start = bar * bar_length
        following = BACKGROUND_CHORDS[(bar + 1) % len(BACKGROUND_CHORDS)]
        add_background_bass(mix, start, step, chord, following)
        add_arpeggio(mix, start, step, chord)
        for number in chord_notes(chord, 3)[:3]:
            mix.add(synth.soft_pad(number, bar_length / RATE + 0.3), start, 0.1)
        for offset, note, length in parse_bar(melody):
            if note is not None:
                hold = length * step / RATE * 0.85
                mix.add(synth.celesta(note, hold + 0.8, hold), start + offset * step, 0.42, -0.25)
        for beat in (0, 8) + ((10,) if bar % 2 else ()):
            mix.add(synth.kick(), start + beat * step, 0.55)
        for beat in (4, 12):
            mix.add(snap, start + beat * step, 0.16, 0.15)
        for beat in range(1, STEPS_PER_BAR, 2):
            accent = 0.09 if beat % 4 == 3 else 0.05
            mix.add(shaker[(bar + beat) % 4], start + beat * step, accent, 0.4)
    mix.reverb(rng, 1.6, 0.3)
    return finished(mix.buffer)


def add_background_bass(mix, start, step, chord, following):
    root = chord_notes(chord, 2)[0]
    fifth = root + 7
    approach = chord_notes(following, 2)[0] - 1
    for beat, number, gain in ((0, root, 0.6), (6, root, 0.35), (8, fifth, 0.5),
                               (12, root + 12, 0.4), (14, approach, 0.35)):
        mix.add(synth.pizzicato_bass(note_name(number)), start + beat * step, gain)


def add_arpeggio(mix, start, step, chord):
    tones = chord_notes(chord, 4)[:3]
    pattern = [tones[0], tones[1], tones[2], tones[0] + 12, tones[2], tones[1], tones[0], tones[1]]
    for index, number in enumerate(pattern):
        gain = 0.2 if index % 2 == 0 else 0.13
        mix.add(synth.marimba(note_name(number)), start + index * 2 * step, gain, 0.35)


def boss_music():
    step = step_samples(128)
    bar_length = step * STEPS_PER_BAR
    mix = LoopMix(bar_length * len(BOSS_CHORDS))
    rng = np.random.default_rng(128)
    hat = [synth.noise_burst(rng, 0.06, 0.015, 6000, 14000) for _ in range(4)]
    snare_noise = synth.noise_burst(rng, 0.25, 0.07, 250, 7000)
    snare = snare_noise + 0.6 * synth.tom("F#3", 0.25)
    for bar, chord in enumerate(BOSS_CHORDS):
        start = bar * bar_length
        add_boss_bass(mix, start, step, chord)
        add_stabs(mix, start, step, chord)
        third = chord_notes(chord, 5)[1]
        mix.add(synth.tremolo_strings(note_name(third), bar_length / RATE + 0.1), start, 0.16, 0.3)
        if bar >= 8:
            for offset, note, length in parse_bar(BOSS_THEME[bar - 8]):
                if note is not None:
                    hold = length * step / RATE * 0.92
                    mix.add(synth.brass(note, hold + 0.3, hold), start + offset * step, 0.34, -0.2)
        for beat in (0, 4, 8, 12, 14):
            mix.add(synth.kick(0.3, 130.0, 42.0), start + beat * step, 0.62)
        for beat in (4, 12):
            mix.add(snare, start + beat * step, 0.3, 0.1)
        for beat in range(0, STEPS_PER_BAR, 2):
            mix.add(hat[(bar + beat) % 4], start + beat * step, 0.07, -0.35)
        if bar % 8 == 7:
            for index, note in enumerate(("A3", "F3", "D3", "A2")):
                mix.add(synth.tom(note), start + (8 + 2 * index) * step, 0.5, 0.4 - 0.25 * index)
    mix.reverb(rng, 1.2, 0.2)
    return finished(mix.buffer)


def add_boss_bass(mix, start, step, chord):
    root = chord_notes(chord, 2)[0]
    pattern = (0, 0, 12, 0, 0, 0, 12, 0, 1, 0, 12, 0, 0, 0, 12, 1)
    for beat, interval in enumerate(pattern):
        gain = 0.5 if beat % 4 == 0 else 0.32
        mix.add(synth.pizzicato_bass(note_name(root + interval), 0.3), start + beat * step, gain)


def add_stabs(mix, start, step, chord):
    tones = chord_notes(chord, 3)[:3]
    for beat, length in ((0, 3), (6, 2), (12, 2)):
        hold = length * step / RATE
        for number in tones:
            mix.add(synth.brass(note_name(number), hold + 0.3, hold), start + beat * step, 0.12)


def finished(buffer):
    """Level the loop: peaks at 80 % of full scale, the loudest moments
    rounded off gently rather than clipped."""
    return synth.soft_limited(synth.normalised(buffer, 0.9), 0.8)
