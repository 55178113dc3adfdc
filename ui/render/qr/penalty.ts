// Mask penalty score by the four rules of the QR Code standard.

const N1 = 3;
const N2 = 3;
const N3 = 40;
const N4 = 10;

/** Dark-light-dark-dark-dark-light-dark, the 1:1:3:1:1 finder-like core. */
const FINDER_CORE = 0b1011101;

/**
 * Scores one line of modules, modules[first + i × stride] for i in 0..size-1: runs of five or
 * more same-colour modules, and finder-like cores with four light modules before or after them
 * (the area outside the symbol counts as light, being the quiet zone).
 */
function linePenalty(modules: Uint8Array, first: number, stride: number, size: number): number {
  let score = 0;
  let runColour = -1;
  let runLength = 0;
  // Bits of the last 15 modules, newest lowest: 4 before, the 7-module core, 4 after.
  let recent = 0;
  for (let k = 0, index = first; k < size; k++, index += stride) {
    const dark = modules[index];
    if (dark === runColour) {
      runLength++;
    } else {
      if (runLength >= 5) score += N1 + runLength - 5;
      runColour = dark;
      runLength = 1;
    }
    recent = ((recent << 1) | dark) & 0x7fff;
    if (k >= 10 && ((recent >>> 4) & 0x7f) === FINDER_CORE) {
      if ((recent & 0xf) === 0 || recent >>> 11 === 0) score += N3;
    }
  }
  if (runLength >= 5) score += N1 + runLength - 5;
  // Four light modules past the end, for cores that finish within the last four modules.
  for (let k = size; k < size + 4; k++) {
    recent = (recent << 1) & 0x7fff;
    if (k >= 10 && ((recent >>> 4) & 0x7f) === FINDER_CORE) {
      if ((recent & 0xf) === 0 || recent >>> 11 === 0) score += N3;
    }
  }
  return score;
}

export function penaltyScore(modules: Uint8Array, size: number): number {
  let score = 0;
  for (let i = 0; i < size; i++) {
    score += linePenalty(modules, i * size, 1, size);
    score += linePenalty(modules, i, size, size);
  }

  let dark = 0;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const index = y * size + x;
      const colour = modules[index];
      dark += colour;
      if (
        x + 1 < size &&
        y + 1 < size &&
        colour === modules[index + 1] &&
        colour === modules[index + size] &&
        colour === modules[index + size + 1]
      ) {
        score += N2;
      }
    }
  }

  // k full 5 % steps of deviation from half dark.
  const total = size * size;
  const k = Math.floor(Math.abs(dark * 20 - total * 10) / total);
  return score + k * N4;
}
