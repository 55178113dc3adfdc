// Symbols packed 32 modules to a word, by rows and by columns, for fast mask scoring.

export interface PackedLines {
  size: number;
  /** Words per line. */
  wordsPerLine: number;
  /** Row y, module x at bit x % 32 of word y × wordsPerLine + ⌊x / 32⌋; bits past the end are 0. */
  rows: Uint32Array;
  /** The same for columns: column x, module y. */
  columns: Uint32Array;
}

export function wordsPerLine(size: number): number {
  return (size + 31) >>> 5;
}

export function emptyPackedLines(size: number): PackedLines {
  const perLine = wordsPerLine(size);
  return {
    size,
    wordsPerLine: perLine,
    rows: new Uint32Array(size * perLine),
    columns: new Uint32Array(size * perLine),
  };
}

/** Packs row-major 0/1 modules (or, with `bit`, bit `bit` of each byte). */
export function packLines(modules: Uint8Array, size: number, bit = 0): PackedLines {
  const packed = emptyPackedLines(size);
  const { rows, columns, wordsPerLine: perLine } = packed;
  for (let y = 0, index = 0; y < size; y++) {
    for (let x = 0; x < size; x++, index++) {
      if ((modules[index] >>> bit) & 1) setModule(rows, columns, perLine, x, y);
    }
  }
  return packed;
}

/** Sets the module in column x, row y dark in both packings. */
export function setModule(
  rows: Uint32Array,
  columns: Uint32Array,
  perLine: number,
  x: number,
  y: number,
): void {
  rows[y * perLine + (x >>> 5)] |= 1 << (x & 31);
  columns[x * perLine + (y >>> 5)] |= 1 << (y & 31);
}
