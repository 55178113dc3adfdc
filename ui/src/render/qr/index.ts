// QR Code Model 2 encoder at error-correction level M: the smallest version, an exact shortest
// segmentation over numeric, alphanumeric and byte (UTF-8, no ECI) modes, and the mask with the
// lowest penalty.
import { interleaveWithErrorCorrection } from "./codewords";
import { encodeDataCodewords } from "./data-bits";
import {
  applyMask,
  applyMaskPacked,
  placeCodewords,
  versionTemplate,
  type VersionTemplate,
} from "./matrix";
import { emptyPackedLines, packLines } from "./packed-lines";
import { packedPenalty } from "./penalty";
import { lowerBoundBits, segmentTextWithLength, type QrSegment } from "./segments";
import { dataCapacityBits, MAX_VERSION } from "./tables";

export interface QrSymbol {
  /** Modules per side: 17 + 4 × version. */
  size: number;
  version: number;
  mask: number;
  /** size × size flags, row-major from the top-left, 1 = dark. */
  modules: Uint8Array;
}

export type { QrMode, QrSegment } from "./segments";
export { segmentText } from "./segments";
export { penaltyScore } from "./penalty";

/** Versions sharing one set of character-count field widths. */
const VERSION_BANDS: ReadonlyArray<readonly [number, number]> = [
  [1, 9],
  [10, 26],
  [27, 40],
];

/** No UTF-16 code unit takes less than 10/3 bits, so longer texts cannot fit version 40. */
const MAX_CODE_UNITS = Math.floor((dataCapacityBits(MAX_VERSION) * 3) / 10);

/** The smallest version with its shortest segmentation that holds `text`, or null. */
export function chooseVersion(text: string): { version: number; segments: QrSegment[] } | null {
  if (text.length > MAX_CODE_UNITS) return null;
  if (lowerBoundBits(text) > dataCapacityBits(MAX_VERSION)) return null;
  for (const [first, last] of VERSION_BANDS) {
    const segmentation = segmentTextWithLength(text, first);
    if (!segmentation) return null;
    for (let version = first; version <= last; version++) {
      if (segmentation.bits <= dataCapacityBits(version)) {
        return { version, segments: segmentation.segments };
      }
    }
  }
  return null;
}

/**
 * The symbol of `segments` at `version`, with `mask` or else the mask of lowest penalty (the
 * lower number on equal scores). Throws a RangeError when the segments do not fit.
 */
export function buildSymbol(
  segments: readonly QrSegment[],
  version: number,
  mask?: number,
): QrSymbol {
  const template = versionTemplate(version);
  const codewords = interleaveWithErrorCorrection(encodeDataCodewords(segments, version), version);
  const unmasked = placeCodewords(template, codewords);
  const { size } = template;
  const chosen = mask ?? lowestPenaltyMask(template, unmasked);
  const modules = new Uint8Array(size * size);
  applyMask(template, unmasked, chosen, modules);
  return { size, version, mask: chosen, modules };
}

/** The mask with the lowest penalty, the lower number on equal scores. */
function lowestPenaltyMask(template: VersionTemplate, unmasked: Uint8Array): number {
  // Scored on packed lines, 32 modules at a time.
  const packed = packLines(unmasked, template.size);
  const candidate = emptyPackedLines(template.size);
  let best = 0;
  let bestScore = Infinity;
  for (let m = 0; m < 8; m++) {
    applyMaskPacked(template, packed, m, candidate);
    const score = packedPenalty(candidate);
    if (score < bestScore) {
      bestScore = score;
      best = m;
    }
  }
  return best;
}

/** The level-M symbol of `text`, or null when it does not fit version 40-M or has no UTF-8 form. */
export function encodeQrCode(text: string): QrSymbol | null {
  const choice = chooseVersion(text);
  return choice ? buildSymbol(choice.segments, choice.version) : null;
}
