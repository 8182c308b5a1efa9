"""Seeded value noise for clouds, smoke and flames."""
import numpy as np

LATTICE = 256


class ValueNoise:
    """Smooth 3D value noise on an integer lattice; the same seed always gives
    the same field."""

    def __init__(self, seed):
        rng = np.random.default_rng(seed)
        self.permutation = np.tile(rng.permutation(LATTICE), 2)
        self.values = rng.random(LATTICE)

    def _lattice(self, ix, iy, iz):
        p = self.permutation
        index = p[(p[(p[ix % LATTICE] + iy) % LATTICE] + iz) % LATTICE]
        return self.values[index]

    def sample(self, x, y, z=0.0):
        """Noise in [0, 1] at the given points (arrays of one shape)."""
        x, y, z = (np.asarray(v, dtype=np.float64) for v in np.broadcast_arrays(x, y, z))
        cell = [np.floor(v).astype(np.int64) for v in (x, y, z)]
        fraction = [v - c for v, c in zip((x, y, z), cell)]
        fx, fy, fz = (f * f * (3.0 - 2.0 * f) for f in fraction)
        ix, iy, iz = cell

        def corner(dx, dy, dz):
            return self._lattice(ix + dx, iy + dy, iz + dz)

        x00 = corner(0, 0, 0) + (corner(1, 0, 0) - corner(0, 0, 0)) * fx
        x10 = corner(0, 1, 0) + (corner(1, 1, 0) - corner(0, 1, 0)) * fx
        x01 = corner(0, 0, 1) + (corner(1, 0, 1) - corner(0, 0, 1)) * fx
        x11 = corner(0, 1, 1) + (corner(1, 1, 1) - corner(0, 1, 1)) * fx
        y0 = x00 + (x10 - x00) * fy
        y1 = x01 + (x11 - x01) * fy
        return y0 + (y1 - y0) * fz

    def fractal(self, x, y, z=0.0, octaves=5, gain=0.5):
        """Sum of octaves at doubling frequencies, normalised to [0, 1]."""
        total = 0.0
        amplitude = 1.0
        norm = 0.0
        frequency = 1.0
        for octave in range(octaves):
            # Each octave is shifted so that lattice points do not line up.
            offset = 17.31 * octave
            total = total + amplitude * self.sample(x * frequency + offset,
                                                    y * frequency - offset,
                                                    z * frequency + 0.5 * offset)
            norm += amplitude
            amplitude *= gain
            frequency *= 2.0
        return total / norm


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def to_rgba8(rgb, alpha=None):
    """Clamps float colours in [0, 1] to 8-bit, with an optional alpha plane."""
    planes = [rgb] if alpha is None else [rgb, alpha[..., None]]
    stacked = np.concatenate(planes, axis=-1)
    return np.clip(np.round(stacked * 255.0), 0, 255).astype(np.uint8)
