// How badly the printed code differs from the symbol it should be, judged the way a decoder
// recovers it: each of the three finder patterns must still show its dark-light-dark run of
// 1:1:3:1:1 across and down through its middle, and each error-correction block may hold at most
// half as many wrong codewords as it has error-correction codewords.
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

export interface ModuleReport {
  /** Whether each finder pattern (top left, top right, bottom left) can still be found. */
  findersFound: [boolean, boolean, boolean];
  /** Wrong codewords in the block that holds the most, and how many that block may hold. */
  worstBlock: { wrong: number; correctable: number };
  recoverable: boolean;
}

/**
 * Compares the symbol with what prints: `darkAt(row, column)` tells whether the printed module
 * there (sampled at its middle) is dark.
 */
export function moduleReport(
  symbol: QrSymbol,
  darkAt: (row: number, column: number) => boolean,
): ModuleReport {
  const n = symbol.size;
  const same = (r: number, c: number) => (symbol.modules[r * n + c] === 1) === darkAt(r, c);
  // A scanner finds a finder pattern by its run of 1:1:3:1:1 along a line through its middle: one
  // whole middle row and one whole middle column of the 7 × 7 pattern must read as drawn.
  const found = (top: number, left: number) => {
    const row = [2, 3, 4].some((i) => [0, 1, 2, 3, 4, 5, 6].every((j) => same(top + i, left + j)));
    const column = [2, 3, 4].some((j) =>
      [0, 1, 2, 3, 4, 5, 6].every((i) => same(top + i, left + j)),
    );
    return row && column;
  };
  const findersFound: [boolean, boolean, boolean] = [found(0, 0), found(0, n - 7), found(n - 7, 0)];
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
  const correctable = Math.floor(layout.ecPerBlock / 2);
  const wrong = Math.max(...perBlock);
  return {
    findersFound,
    worstBlock: { wrong, correctable },
    recoverable: wrong <= correctable && findersFound.every(Boolean),
  };
}
