// How badly the printed code's codewords differ from the symbol's, judged the way a decoder
// recovers them: each error-correction block may hold at most half as many wrong codewords as it
// has error-correction codewords (fewer for version 1, which keeps two for detection).
import type { QrSymbol } from "../../render/qr";
import { versionTemplate } from "../../render/qr/matrix";
import { blockLayout } from "../../render/qr/tables";

/** For each codeword of the placed sequence, the error-correction block it belongs to. */
function blockOfCodeword(version: number): Int32Array {
  const { totalCodewords, blockCount, shortBlockCount, shortBlockData, ecPerBlock } =
    blockLayout(version);
  const blocks = new Int32Array(totalCodewords);
  let k = 0;
  for (let i = 0; i <= shortBlockData; i++) {
    for (let b = 0; b < blockCount; b++) {
      const length = shortBlockData + (b < shortBlockCount ? 0 : 1);
      if (i < length) blocks[k++] = b;
    }
  }
  for (let i = 0; i < ecPerBlock; i++) for (let b = 0; b < blockCount; b++) blocks[k++] = b;
  return blocks;
}

/**
 * Wrong codewords a block may hold and still decode. A version 1 code at level M keeps two of its
 * ten error-correction codewords for catching a misread instead of correcting it (as the QR
 * standard sets, and as zbar decodes), so it corrects four.
 */
function correctableErrors(version: number, ecPerBlock: number): number {
  const kept = version === 1 ? 2 : 0;
  return Math.floor((ecPerBlock - kept) / 2);
}

export interface ModuleReport {
  /** Wrong codewords in the block that holds the most, and how many that block may hold. */
  worstBlock: { wrong: number; correctable: number };
  /**
   * Whether a scanner can be counted on to decode it: a block that needs every codeword it can
   * correct is not. A scanner's grid lies a few tenths of a dot from the check's, so a module at
   * an edge may read either way, and a code at its limit decodes by chance (zbar, calibrated).
   */
  recoverable: boolean;
}

/**
 * Compares the symbol's codewords with what prints: `darkAt(row, column)` tells whether the
 * printed module there (sampled at its middle) is dark.
 */
export function moduleReport(
  symbol: QrSymbol,
  darkAt: (row: number, column: number) => boolean,
): ModuleReport {
  const n = symbol.size;
  const same = (r: number, c: number) => (symbol.modules[r * n + c] === 1) === darkAt(r, c);
  const template = versionTemplate(symbol.version);
  const layout = blockLayout(symbol.version);
  const blocks = blockOfCodeword(symbol.version);
  const wrongCodeword = new Uint8Array(layout.totalCodewords);
  const bits = Math.min(template.dataOrder.length, layout.totalCodewords * 8);
  for (let i = 0; i < bits; i++) {
    const index = template.dataOrder[i];
    const r = Math.floor(index / n);
    const c = index % n;
    if (!same(r, c)) wrongCodeword[i >>> 3] = 1;
  }
  const perBlock = new Int32Array(layout.blockCount);
  wrongCodeword.forEach((wrong, k) => {
    if (wrong) perBlock[blocks[k]] += 1;
  });
  const correctable = correctableErrors(symbol.version, layout.ecPerBlock);
  const wrong = Math.max(...perBlock);
  return { worstBlock: { wrong, correctable }, recoverable: wrong < correctable };
}
