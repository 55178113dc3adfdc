// Mask penalty score by the four rules of the QR Code standard, computed 32 modules at a time.
import { packLines, type PackedLines } from "./packed-lines";

const N1 = 3;
const N2 = 3;
const N3 = 40;
const N4 = 10;

function popcount(word: number): number {
  word -= (word >>> 1) & 0x55555555;
  word = (word & 0x33333333) + ((word >>> 2) & 0x33333333);
  word = (word + (word >>> 4)) & 0x0f0f0f0f;
  return Math.imul(word, 0x01010101) >>> 24;
}

/** Bits j = 0..31 of word `w` of a line set where 32w + j <= last. */
function positionsUpTo(last: number, w: number): number {
  const count = last - 32 * w + 1;
  return count <= 0 ? 0 : count >= 32 ? -1 : (1 << count) - 1;
}

/**
 * Runs of five or more same-colour modules (3 + 1 per module beyond five) and finder-like
 * 1:1:3:1:1 cores with four light modules before or after them (40 each), over all lines of
 * one packing. Modules outside the symbol count as light, being the quiet zone.
 */
function linesPenalty(words: Uint32Array, size: number, perLine: number): number {
  let runWindows = 0; // five-module windows of one colour: a run of n holds n - 4
  let runStarts = 0; // runs of five or more
  let finders = 0;
  for (let line = 0; line < size; line++) {
    const base = line * perLine;
    for (let w = 0; w < perLine; w++) {
      const i = base + w;
      const next = w + 1 < perLine ? words[i + 1] : 0;
      const previous = w > 0 ? words[i - 1] : 0;
      const current = words[i];
      // aK: the module K places further on; bK: K places back.
      const a1 = (current >>> 1) | (next << 31);
      const a2 = (current >>> 2) | (next << 30);
      const a3 = (current >>> 3) | (next << 29);
      const a4 = (current >>> 4) | (next << 28);

      const sameFive =
        ~((current ^ a1) | (a1 ^ a2) | (a2 ^ a3) | (a3 ^ a4)) & positionsUpTo(size - 5, w);
      if (sameFive !== 0) {
        const b1 = (current << 1) | (previous >>> 31);
        const runStart = (current ^ b1) | (w === 0 ? 1 : 0);
        runWindows += popcount(sameFive);
        runStarts += popcount(sameFive & runStart);
      }

      const a5 = (current >>> 5) | (next << 27);
      const a6 = (current >>> 6) | (next << 26);
      const core = current & ~a1 & a2 & a3 & a4 & ~a5 & a6 & positionsUpTo(size - 7, w);
      if (core !== 0) {
        const before =
          (current << 1) |
          (previous >>> 31) |
          (current << 2) |
          (previous >>> 30) |
          (current << 3) |
          (previous >>> 29) |
          (current << 4) |
          (previous >>> 28);
        const after =
          (current >>> 7) |
          (next << 25) |
          (current >>> 8) |
          (next << 24) |
          (current >>> 9) |
          (next << 23) |
          (current >>> 10) |
          (next << 22);
        finders += popcount(core & (~before | ~after));
      }
    }
  }
  // A run of n >= 5 scores N1 + (n - 5) = (n - 4) + (N1 - 1).
  return runWindows + (N1 - 1) * runStarts + N3 * finders;
}

/** Score of the 2 × 2 blocks of one colour (3 each) and of the dark proportion. */
function blocksAndBalance(rows: Uint32Array, size: number, perLine: number): number {
  let blocks = 0;
  let dark = 0;
  for (let y = 0; y < size; y++) {
    const top = y * perLine;
    for (let w = 0; w < perLine; w++) dark += popcount(rows[top + w]);
    if (y + 1 === size) break;
    const bottom = top + perLine;
    for (let w = 0; w < perLine; w++) {
      const hasNext = w + 1 < perLine;
      const a = rows[top + w];
      const b = rows[bottom + w];
      const aNext = (a >>> 1) | ((hasNext ? rows[top + w + 1] : 0) << 31);
      const bNext = (b >>> 1) | ((hasNext ? rows[bottom + w + 1] : 0) << 31);
      // Same colour down column x, down column x + 1, and across the top row.
      const alike = ~(a ^ b) & ~(aNext ^ bNext) & ~(a ^ aNext) & positionsUpTo(size - 2, w);
      blocks += popcount(alike);
    }
  }
  // k full 5 % steps of deviation from half dark.
  const total = size * size;
  const k = Math.floor(Math.abs(dark * 20 - total * 10) / total);
  return N2 * blocks + N4 * k;
}

export function packedPenalty(lines: PackedLines): number {
  const { rows, columns, size, wordsPerLine } = lines;
  return (
    linesPenalty(rows, size, wordsPerLine) +
    linesPenalty(columns, size, wordsPerLine) +
    blocksAndBalance(rows, size, wordsPerLine)
  );
}

/** The penalty of row-major 0/1 modules. */
export function penaltyScore(modules: Uint8Array, size: number): number {
  return packedPenalty(packLines(modules, size));
}
