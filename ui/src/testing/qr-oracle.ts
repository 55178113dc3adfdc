// Helpers for the encoder's tests: the lean-qr oracle, a jsQR round trip and a plain penalty count.
import jsQR, { type QRCode } from "jsqr";
import { correction, generate, mode, type Mask } from "lean-qr";
import type { QrSegment, QrSymbol } from "../render/qr/index";

const utf8 = new TextEncoder();

/** lean-qr's modules for exactly these segments, version and mask, at level M without ECI. */
export function oracleModules(
  segments: readonly QrSegment[],
  version: number,
  mask: number,
): Uint8Array {
  const modes = segments.map((s) =>
    s.mode === "numeric"
      ? mode.numeric(s.text)
      : s.mode === "alphanumeric"
        ? mode.alphaNumeric(s.text)
        : mode.bytes(utf8.encode(s.text)),
  );
  const code = generate(mode.multi(...modes), {
    minVersion: version,
    maxVersion: version,
    minCorrectionLevel: correction.M,
    maxCorrectionLevel: correction.M,
    mask: mask as Mask,
  });
  const size = code.size;
  const modules = new Uint8Array(size * size);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) modules[y * size + x] = code.get(x, y) ? 1 : 0;
  }
  return modules;
}

/** Decodes the symbol with jsQR after drawing it black on white with a 4-module quiet zone. */
export function decodeSymbol(symbol: QrSymbol, scale = 3): QRCode | null {
  const quiet = 4;
  const width = (symbol.size + 2 * quiet) * scale;
  const pixels = new Uint8ClampedArray(width * width * 4).fill(255);
  for (let r = 0; r < symbol.size; r++) {
    for (let c = 0; c < symbol.size; c++) {
      if (!symbol.modules[r * symbol.size + c]) continue;
      for (let dy = 0; dy < scale; dy++) {
        for (let dx = 0; dx < scale; dx++) {
          const p = (((r + quiet) * scale + dy) * width + (c + quiet) * scale + dx) * 4;
          pixels[p] = pixels[p + 1] = pixels[p + 2] = 0;
        }
      }
    }
  }
  return jsQR(pixels, width, width, { inversionAttempts: "dontInvert" });
}

/**
 * The four penalty rules counted the plain way, on strings of "0"/"1": runs of 5+ (3 + extra),
 * each 2×2 same-colour block (3), each 1011101 with 0000 on at least one side, outside the symbol
 * being light (40), and 10 per full 5 % of dark-proportion deviation from 50 %.
 */
export function plainPenalty(modules: Uint8Array, size: number): number {
  const rows: string[] = [];
  const columns: string[] = [];
  for (let i = 0; i < size; i++) {
    let row = "";
    let column = "";
    for (let j = 0; j < size; j++) {
      row += modules[i * size + j];
      column += modules[j * size + i];
    }
    rows.push(row);
    columns.push(column);
  }
  let score = 0;
  for (const line of [...rows, ...columns]) {
    for (const run of line.match(/0+|1+/g) ?? []) {
      if (run.length >= 5) score += 3 + run.length - 5;
    }
    const padded = "0000" + line + "0000";
    for (let i = 4; i + 7 <= size + 4; i++) {
      if (padded.slice(i, i + 7) !== "1011101") continue;
      if (padded.slice(i - 4, i) === "0000" || padded.slice(i + 7, i + 11) === "0000") score += 40;
    }
  }
  for (let r = 0; r + 1 < size; r++) {
    for (let c = 0; c + 1 < size; c++) {
      const block = rows[r][c] + rows[r][c + 1] + rows[r + 1][c] + rows[r + 1][c + 1];
      if (block === "0000" || block === "1111") score += 3;
    }
  }
  const dark = modules.reduce((sum, m) => sum + m, 0);
  const percent = (100 * dark) / (size * size);
  return score + 10 * Math.floor(Math.abs(percent - 50) / 5);
}

/** "row r, column c" of the first module where the two symbols differ, or null when equal. */
export function firstDifference(a: Uint8Array, b: Uint8Array, size: number): string | null {
  if (a.length !== b.length) return `lengths ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) return `row ${Math.floor(i / size)}, column ${i % size}`;
  }
  return null;
}
