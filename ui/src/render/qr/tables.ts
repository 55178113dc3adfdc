// Fixed tables of QR Code Model 2 at error-correction level M.

export const MIN_VERSION = 1;
export const MAX_VERSION = 40;

/** Error-correction codewords per block at level M, indexed by version (index 0 unused). */
const EC_CODEWORDS_PER_BLOCK = [
  0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26, 26, 28, 28, 28,
  28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
];

/** Number of error-correction blocks at level M, indexed by version (index 0 unused). */
const EC_BLOCK_COUNT = [
  0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16, 17, 17, 18, 20, 21, 23, 25,
  26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49,
];

export interface BlockLayout {
  /** All codewords of the symbol, data and error correction. */
  totalCodewords: number;
  dataCodewords: number;
  ecPerBlock: number;
  blockCount: number;
  /** Blocks that carry one data codeword less than the others; they come first. */
  shortBlockCount: number;
  /** Data codewords of a short block. */
  shortBlockData: number;
}

export function sizeOfVersion(version: number): number {
  return 17 + 4 * version;
}

/** Modules left for codewords once the function patterns and format/version areas are taken. */
function rawDataModules(version: number): number {
  let modules = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const alignCount = Math.floor(version / 7) + 2;
    modules -= (25 * alignCount - 10) * alignCount - 55;
    if (version >= 7) modules -= 36;
  }
  return modules;
}

function computeLayout(version: number): BlockLayout {
  const totalCodewords = Math.floor(rawDataModules(version) / 8);
  const ecPerBlock = EC_CODEWORDS_PER_BLOCK[version];
  const blockCount = EC_BLOCK_COUNT[version];
  const dataCodewords = totalCodewords - ecPerBlock * blockCount;
  const shortBlockCount = blockCount - (totalCodewords % blockCount);
  const shortBlockData = Math.floor(totalCodewords / blockCount) - ecPerBlock;
  return {
    totalCodewords,
    dataCodewords,
    ecPerBlock,
    blockCount,
    shortBlockCount,
    shortBlockData,
  };
}

const LAYOUTS: BlockLayout[] = [];
for (let v = MIN_VERSION; v <= MAX_VERSION; v++) LAYOUTS[v] = computeLayout(v);

export function blockLayout(version: number): BlockLayout {
  return LAYOUTS[version];
}

/** Data bits that a version holds at level M. */
export function dataCapacityBits(version: number): number {
  return LAYOUTS[version].dataCodewords * 8;
}

/** Centre coordinates of the alignment patterns along one axis (empty for version 1). */
export function alignmentCentres(version: number): number[] {
  if (version === 1) return [];
  const count = Math.floor(version / 7) + 2;
  const step = Math.floor((version * 8 + count * 3 + 5) / (count * 4 - 4)) * 2;
  const centres = [6];
  for (let i = 0, pos = sizeOfVersion(version) - 7; i < count - 1; i++, pos -= step) {
    centres.splice(1, 0, pos);
  }
  return centres;
}
