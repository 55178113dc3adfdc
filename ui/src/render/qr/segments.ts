// Shortest segmentation of a text into numeric, alphanumeric and byte (UTF-8) segments.

export type QrMode = "numeric" | "alphanumeric" | "byte";

export interface QrSegment {
  mode: QrMode;
  text: string;
}

export const ALPHANUMERIC_CHARSET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

/** Versions 1–9, 10–26 and 27–40 use different character-count field widths. */
export function versionBand(version: number): 0 | 1 | 2 {
  return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

const COUNT_BITS: Record<QrMode, readonly [number, number, number]> = {
  numeric: [10, 12, 14],
  alphanumeric: [9, 11, 13],
  byte: [8, 16, 16],
};

export function characterCountBits(mode: QrMode, version: number): number {
  return COUNT_BITS[mode][versionBand(version)];
}

// Character classes by code unit, for the ASCII range.
const CLASS_DIGIT = 2;
const CLASS_ALPHANUMERIC = 1;
const ASCII_CLASS = new Uint8Array(128);
for (const ch of ALPHANUMERIC_CHARSET) ASCII_CLASS[ch.charCodeAt(0)] = CLASS_ALPHANUMERIC;
for (let d = 48; d <= 57; d++) ASCII_CLASS[d] = CLASS_DIGIT;

// DP states: the mode of the segment holding the current character, and for numeric and
// alphanumeric how many characters of the segment are left over from full groups. Costs are
// exact bit counts of the prefix if its last segment ended here.
const N1 = 0; // numeric, count % 3 == 1
const N2 = 1; // numeric, count % 3 == 2
const N0 = 2; // numeric, count % 3 == 0
const A1 = 3; // alphanumeric, count odd
const A0 = 4; // alphanumeric, count even
const B = 5; // byte
const STATE_COUNT = 6;
const STATE_MODE: readonly QrMode[] = [
  "numeric",
  "numeric",
  "numeric",
  "alphanumeric",
  "alphanumeric",
  "byte",
];
const UNREACHABLE = 0x3fffffff;
/** Back-pointer flag: the character starts a new segment. */
const NEW_SEGMENT = 8;
const NO_PREVIOUS = 7;

export interface Segmentation {
  segments: QrSegment[];
  /** Length of the encoded segments in bits (mode indicators, counts and data). */
  bits: number;
}

/**
 * A quick lower bound on the bits of any segmentation: every digit at 10/3 bits, every other
 * alphanumeric character at 5.5, every UTF-8 byte at 8, headers left out.
 */
export function lowerBoundBits(text: string): number {
  let sixths = 0;
  for (let i = 0; i < text.length; i++) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) {
      const cls = ASCII_CLASS[unit];
      sixths += cls === CLASS_DIGIT ? 20 : cls === CLASS_ALPHANUMERIC ? 33 : 48;
    } else {
      // Two UTF-8 bytes below U+0800 and per surrogate (a pair makes four), else three.
      sixths += unit < 0x800 || (unit >= 0xd800 && unit <= 0xdfff) ? 96 : 144;
    }
  }
  return Math.ceil(sixths / 6);
}

/** Characters (code points) of a text with their UTF-8 lengths, or null for a lone surrogate. */
interface CharList {
  starts: Uint32Array; // code-unit offset of each character, plus the text length at the end
  classes: Uint8Array;
  utf8Lengths: Uint8Array;
  count: number;
}

function splitCharacters(text: string): CharList | null {
  const n = text.length;
  const starts = new Uint32Array(n + 1);
  const classes = new Uint8Array(n);
  const utf8Lengths = new Uint8Array(n);
  let count = 0;
  for (let i = 0; i < n;) {
    const unit = text.charCodeAt(i);
    starts[count] = i;
    if (unit < 0x80) {
      classes[count] = ASCII_CLASS[unit];
      utf8Lengths[count] = 1;
      i += 1;
    } else if (unit < 0x800) {
      utf8Lengths[count] = 2;
      i += 1;
    } else if (unit >= 0xd800 && unit <= 0xdbff) {
      const low = i + 1 < n ? text.charCodeAt(i + 1) : 0;
      if (low < 0xdc00 || low > 0xdfff) return null;
      utf8Lengths[count] = 4;
      i += 2;
    } else if (unit >= 0xdc00 && unit <= 0xdfff) {
      return null;
    } else {
      utf8Lengths[count] = 3;
      i += 1;
    }
    count++;
  }
  starts[count] = n;
  return { starts, classes, utf8Lengths, count };
}

/**
 * The shortest segmentation of `text` for the character-count widths of `version`'s band, or
 * null when the text holds a lone surrogate, which has no UTF-8 form.
 */
export function segmentTextWithLength(text: string, version: number): Segmentation | null {
  const chars = splitCharacters(text);
  if (!chars) return null;
  const { count, classes, utf8Lengths, starts } = chars;
  if (count === 0) return { segments: [], bits: 0 };

  const headerN = 4 + characterCountBits("numeric", version);
  const headerA = 4 + characterCountBits("alphanumeric", version);
  const headerB = 4 + characterCountBits("byte", version);

  const back = new Uint8Array(count * STATE_COUNT);
  let cost = new Int32Array(STATE_COUNT);
  let next = new Int32Array(STATE_COUNT);
  let bestPrev = 0;
  let bestPrevState = NO_PREVIOUS;

  for (let i = 0; i < count; i++) {
    const cls = classes[i];
    const row = i * STATE_COUNT;
    const first = i === 0;
    const fresh = bestPrevState | NEW_SEGMENT;
    next.fill(UNREACHABLE);

    if (cls === CLASS_DIGIT) {
      const start = bestPrev + headerN + 4;
      const cont = first ? UNREACHABLE : cost[N0] + 4;
      if (cont <= start) {
        next[N1] = cont;
        back[row + N1] = N0;
      } else {
        next[N1] = start;
        back[row + N1] = fresh;
      }
      if (!first && cost[N1] < UNREACHABLE) {
        next[N2] = cost[N1] + 3;
        back[row + N2] = N1;
      }
      if (!first && cost[N2] < UNREACHABLE) {
        next[N0] = cost[N2] + 3;
        back[row + N0] = N2;
      }
    }
    if (cls !== 0) {
      const start = bestPrev + headerA + 6;
      const cont = first ? UNREACHABLE : cost[A0] + 6;
      if (cont <= start) {
        next[A1] = cont;
        back[row + A1] = A0;
      } else {
        next[A1] = start;
        back[row + A1] = fresh;
      }
      if (!first && cost[A1] < UNREACHABLE) {
        next[A0] = cost[A1] + 5;
        back[row + A0] = A1;
      }
    }
    {
      const bits = 8 * utf8Lengths[i];
      const start = bestPrev + headerB + bits;
      const cont = first ? UNREACHABLE : cost[B] + bits;
      if (cont <= start) {
        next[B] = cont;
        back[row + B] = B;
      } else {
        next[B] = start;
        back[row + B] = fresh;
      }
    }

    const swap = cost;
    cost = next;
    next = swap;
    bestPrev = UNREACHABLE;
    for (let s = 0; s < STATE_COUNT; s++) {
      if (cost[s] < bestPrev) {
        bestPrev = cost[s];
        bestPrevState = s;
      }
    }
  }

  // Walk the back-pointers from the cheapest final state, collecting segment starts.
  const segments: QrSegment[] = [];
  let state = bestPrevState;
  let end = count;
  for (let i = count - 1; i >= 0; i--) {
    const pointer = back[i * STATE_COUNT + state];
    if (pointer & NEW_SEGMENT) {
      segments.push({ mode: STATE_MODE[state], text: text.slice(starts[i], starts[end]) });
      end = i;
      state = pointer & ~NEW_SEGMENT;
    } else {
      state = pointer;
    }
  }
  segments.reverse();
  return { segments, bits: bestPrev };
}

/** The shortest segmentation of `text` for `version`'s band (null for a lone surrogate). */
export function segmentText(text: string, version: number): QrSegment[] | null {
  return segmentTextWithLength(text, version)?.segments ?? null;
}
