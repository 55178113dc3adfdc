// The data bit stream of a symbol: segments, terminator, bit padding and pad codewords.
import { ALPHANUMERIC_CHARSET, characterCountBits, type QrMode, type QrSegment } from "./segments";
import { blockLayout } from "./tables";

const MODE_INDICATOR: Record<QrMode, number> = {
  numeric: 0b0001,
  alphanumeric: 0b0010,
  byte: 0b0100,
};
const PAD_CODEWORDS = [0xec, 0x11];

const utf8 = new TextEncoder();

class BitWriter {
  readonly bytes: Uint8Array;
  length = 0;

  constructor(capacityBytes: number) {
    this.bytes = new Uint8Array(capacityBytes);
  }

  /** Appends the low `count` (at most 16) bits of `value`, most significant first. */
  push(value: number, count: number): void {
    if (this.length + count > this.bytes.length * 8) throw new RangeError("data exceeds capacity");
    // Aligned to the left of a 24-bit window starting at the current byte.
    let bits = (value & ((1 << count) - 1)) << (24 - count - (this.length & 7));
    for (let byte = this.length >>> 3; bits !== 0; byte++, bits = (bits << 8) & 0xffffff) {
      this.bytes[byte] |= bits >>> 16;
    }
    this.length += count;
  }
}

function alphanumericValue(ch: string): number {
  const value = ALPHANUMERIC_CHARSET.indexOf(ch);
  if (value < 0) throw new RangeError(`"${ch}" is not in the alphanumeric set`);
  return value;
}

function segmentPayloadBits(segment: QrSegment): { count: number; bits: number } {
  const n = segment.text.length;
  switch (segment.mode) {
    case "numeric":
      return { count: n, bits: 10 * Math.floor(n / 3) + [0, 4, 7][n % 3] };
    case "alphanumeric":
      return { count: n, bits: 11 * Math.floor(n / 2) + 6 * (n % 2) };
    case "byte": {
      const count = utf8.encode(segment.text).length;
      return { count, bits: 8 * count };
    }
  }
}

/** Length in bits of the encoded segments at `version` (without terminator or padding). */
export function segmentsBitLength(segments: readonly QrSegment[], version: number): number {
  let total = 0;
  for (const segment of segments) {
    total += 4 + characterCountBits(segment.mode, version) + segmentPayloadBits(segment).bits;
  }
  return total;
}

function writeSegment(writer: BitWriter, segment: QrSegment, version: number): void {
  const { text, mode } = segment;
  const bytes = mode === "byte" ? utf8.encode(text) : null;
  const count = bytes ? bytes.length : text.length;
  const countBits = characterCountBits(mode, version);
  if (count >= 1 << countBits)
    throw new RangeError(`segment of ${count} too long for its count field`);
  writer.push(MODE_INDICATOR[mode], 4);
  writer.push(count, countBits);
  if (bytes) {
    for (const b of bytes) writer.push(b, 8);
  } else if (mode === "numeric") {
    if (!/^[0-9]*$/.test(text)) throw new RangeError(`"${text}" is not all digits`);
    let i = 0;
    for (; i + 3 <= count; i += 3) writer.push(Number(text.slice(i, i + 3)), 10);
    if (count - i === 2) writer.push(Number(text.slice(i)), 7);
    else if (count - i === 1) writer.push(Number(text.slice(i)), 4);
  } else {
    let i = 0;
    for (; i + 2 <= count; i += 2) {
      writer.push(alphanumericValue(text[i]) * 45 + alphanumericValue(text[i + 1]), 11);
    }
    if (i < count) writer.push(alphanumericValue(text[i]), 6);
  }
}

/**
 * The data codewords of `version` at level M holding `segments`; throws a RangeError when they
 * do not fit or a segment's text does not belong to its mode.
 */
export function encodeDataCodewords(segments: readonly QrSegment[], version: number): Uint8Array {
  const capacity = blockLayout(version).dataCodewords;
  const writer = new BitWriter(capacity);
  for (const segment of segments) writeSegment(writer, segment, version);
  const capacityBits = capacity * 8;
  writer.push(0, Math.min(4, capacityBits - writer.length));
  writer.length = Math.ceil(writer.length / 8) * 8;
  for (let i = writer.length >>> 3, p = 0; i < capacity; i++, p ^= 1) {
    writer.bytes[i] = PAD_CODEWORDS[p];
  }
  return writer.bytes;
}
