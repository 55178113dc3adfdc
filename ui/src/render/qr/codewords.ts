// Splitting data codewords into blocks, adding error correction and interleaving.
import { reedSolomonRemainder } from "./reed-solomon";
import { blockLayout } from "./tables";

/** The final codeword sequence of a symbol: interleaved data, then interleaved error correction. */
export function interleaveWithErrorCorrection(data: Uint8Array, version: number): Uint8Array {
  const layout = blockLayout(version);
  if (data.length !== layout.dataCodewords) {
    throw new RangeError(`expected ${layout.dataCodewords} data codewords, got ${data.length}`);
  }
  const { blockCount, shortBlockCount, shortBlockData, ecPerBlock } = layout;
  const dataBlocks: Uint8Array[] = [];
  const ecBlocks: Uint8Array[] = [];
  for (let b = 0, offset = 0; b < blockCount; b++) {
    const length = shortBlockData + (b < shortBlockCount ? 0 : 1);
    const block = data.subarray(offset, offset + length);
    offset += length;
    dataBlocks.push(block);
    ecBlocks.push(reedSolomonRemainder(block, ecPerBlock));
  }
  const result = new Uint8Array(layout.totalCodewords);
  let k = 0;
  for (let i = 0; i <= shortBlockData; i++) {
    for (let b = 0; b < blockCount; b++) {
      // Short blocks have no codeword at index shortBlockData.
      if (i < dataBlocks[b].length) result[k++] = dataBlocks[b][i];
    }
  }
  for (let i = 0; i < ecPerBlock; i++) {
    for (let b = 0; b < blockCount; b++) result[k++] = ecBlocks[b][i];
  }
  return result;
}
