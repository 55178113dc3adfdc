// Module layout of a symbol: function patterns, codeword placement, masks and format information.
import { packLines, setModule, type PackedLines } from "./packed-lines";
import { alignmentCentres, sizeOfVersion } from "./tables";

/** The parts of a symbol that depend on its version only. */
export interface VersionTemplate {
  size: number;
  /** Function patterns and version information drawn; format areas and data left light. */
  base: Uint8Array;
  /** 1 where a module belongs to a function pattern or a format/version area. */
  isFunction: Uint8Array;
  /** Module indices in codeword placement order. */
  dataOrder: Uint32Array;
  /** Per module, bit m set when data mask m inverts it (never on function modules). */
  maskBits: Uint8Array;
  /** The modules each mask inverts, packed; built on first use. */
  packedMasks?: PackedLines[];
}

const templates: VersionTemplate[] = [];

export function versionTemplate(version: number): VersionTemplate {
  return (templates[version] ??= buildTemplate(version));
}

function buildTemplate(version: number): VersionTemplate {
  const size = sizeOfVersion(version);
  const base = new Uint8Array(size * size);
  const isFunction = new Uint8Array(size * size);
  const set = (x: number, y: number, dark: boolean) => {
    base[y * size + x] = dark ? 1 : 0;
    isFunction[y * size + x] = 1;
  };

  for (let i = 0; i < size; i++) {
    set(6, i, i % 2 === 0);
    set(i, 6, i % 2 === 0);
  }

  // Finder patterns with their light separators.
  for (const [cx, cy] of [
    [3, 3],
    [size - 4, 3],
    [3, size - 4],
  ]) {
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++) {
        const x = cx + dx;
        const y = cy + dy;
        if (x < 0 || x >= size || y < 0 || y >= size) continue;
        const ring = Math.max(Math.abs(dx), Math.abs(dy));
        set(x, y, ring !== 2 && ring !== 4);
      }
    }
  }

  // Alignment patterns, except where they would overlap the finder patterns.
  const centres = alignmentCentres(version);
  const last = centres.length - 1;
  for (let i = 0; i <= last; i++) {
    for (let j = 0; j <= last; j++) {
      if ((i === 0 && j === 0) || (i === 0 && j === last) || (i === last && j === 0)) continue;
      for (let dy = -2; dy <= 2; dy++) {
        for (let dx = -2; dx <= 2; dx++) {
          set(centres[i] + dx, centres[j] + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
        }
      }
    }
  }

  // Format areas: reserved here, drawn per mask. The module above the lower-left copy is always dark.
  for (let i = 0; i <= 8; i++) {
    if (i !== 6) {
      set(8, i, false);
      set(i, 8, false);
    }
  }
  for (let i = 0; i < 8; i++) {
    set(size - 1 - i, 8, false);
    set(8, size - 1 - i, false);
  }
  set(8, size - 8, true);

  if (version >= 7) {
    const bits = versionInformationBits(version);
    for (let i = 0; i < 18; i++) {
      const dark = ((bits >>> i) & 1) === 1;
      const a = size - 11 + (i % 3);
      const b = Math.floor(i / 3);
      set(a, b, dark);
      set(b, a, dark);
    }
  }

  // Codeword placement: two-module columns from the right, alternately upward and downward,
  // skipping the vertical timing pattern.
  const dataOrder: number[] = [];
  for (let right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    const upward = ((right + 1) & 2) === 0;
    for (let step = 0; step < size; step++) {
      const y = upward ? size - 1 - step : step;
      for (let j = 0; j < 2; j++) {
        const index = y * size + right - j;
        if (!isFunction[index]) dataOrder.push(index);
      }
    }
  }

  const maskBits = new Uint8Array(size * size);
  for (const index of dataOrder) {
    const r = Math.floor(index / size);
    const c = index - r * size;
    for (let mask = 0; mask < 8; mask++) {
      if (maskInverts(mask, r, c)) maskBits[index] |= 1 << mask;
    }
  }
  return { size, base, isFunction, dataOrder: Uint32Array.from(dataOrder), maskBits };
}

/** 18-bit version information: the version and its BCH(18,6) remainder. */
export function versionInformationBits(version: number): number {
  let rem = version;
  for (let i = 0; i < 12; i++) rem = (rem << 1) ^ ((rem >>> 11) * 0x1f25);
  return (version << 12) | (rem & 0xfff);
}

/** 15-bit format information for level M and `mask`, BCH(15,5) coded and XOR-masked. */
export function formatInformationBits(mask: number): number {
  const data = (0b00 << 3) | mask; // level M is coded 00
  let rem = data;
  for (let i = 0; i < 10; i++) rem = (rem << 1) ^ ((rem >>> 9) * 0x537);
  return ((data << 10) | (rem & 0x3ff)) ^ 0x5412;
}

/** Places the codewords' bits into a copy of the template; remainder bits stay light. */
export function placeCodewords(template: VersionTemplate, codewords: Uint8Array): Uint8Array {
  const modules = template.base.slice();
  const { dataOrder } = template;
  const bitCount = Math.min(codewords.length * 8, dataOrder.length);
  for (let i = 0; i < bitCount; i++) {
    modules[dataOrder[i]] = (codewords[i >>> 3] >>> (7 - (i & 7))) & 1;
  }
  return modules;
}

/** Whether data mask `mask` inverts the module in row `r`, column `c`. */
function maskInverts(mask: number, r: number, c: number): boolean {
  switch (mask) {
    case 0:
      return (r + c) % 2 === 0;
    case 1:
      return r % 2 === 0;
    case 2:
      return c % 3 === 0;
    case 3:
      return (r + c) % 3 === 0;
    case 4:
      return (((r >>> 1) + Math.floor(c / 3)) & 1) === 0;
    case 5:
      return ((r * c) % 2) + ((r * c) % 3) === 0;
    case 6:
      return (((r * c) % 2) + ((r * c) % 3)) % 2 === 0;
    default:
      return (((r + c) % 2) + ((r * c) % 3)) % 2 === 0;
  }
}

/** [column, row, bit] of both copies of the 15 format information bits. */
function formatModules(size: number): ReadonlyArray<readonly [number, number, number]> {
  const cells: [number, number, number][] = [];
  // Copy around the upper-left finder.
  for (let i = 0; i <= 5; i++) cells.push([8, i, i]);
  cells.push([8, 7, 6], [8, 8, 7], [7, 8, 8]);
  for (let i = 9; i < 15; i++) cells.push([14 - i, 8, i]);
  // Copy split between the upper-right and lower-left finders.
  for (let i = 0; i < 8; i++) cells.push([size - 1 - i, 8, i]);
  for (let i = 8; i < 15; i++) cells.push([8, size - 15 + i, i]);
  return cells;
}

/** Writes into `out` the unmasked modules with `mask` applied and its format information drawn. */
export function applyMask(
  template: VersionTemplate,
  unmasked: Uint8Array,
  mask: number,
  out: Uint8Array,
): void {
  const { size, maskBits } = template;
  for (let i = 0; i < out.length; i++) out[i] = unmasked[i] ^ ((maskBits[i] >>> mask) & 1);
  const bits = formatInformationBits(mask);
  for (const [x, y, bit] of formatModules(size)) out[y * size + x] = (bits >>> bit) & 1;
}

/**
 * Packed lines of the unmasked modules with `mask` applied and its format information drawn,
 * written into `out` (whose size matches), for scoring.
 */
export function applyMaskPacked(
  template: VersionTemplate,
  unmasked: PackedLines,
  mask: number,
  out: PackedLines,
): void {
  const masks = (template.packedMasks ??= Array.from({ length: 8 }, (_, m) =>
    packLines(template.maskBits, template.size, m),
  ));
  const { rows, columns } = masks[mask];
  for (let i = 0; i < rows.length; i++) {
    out.rows[i] = unmasked.rows[i] ^ rows[i];
    out.columns[i] = unmasked.columns[i] ^ columns[i];
  }
  // The format areas are light in the template and never masked.
  const bits = formatInformationBits(mask);
  for (const [x, y, bit] of formatModules(template.size)) {
    if ((bits >>> bit) & 1) setModule(out.rows, out.columns, out.wordsPerLine, x, y);
  }
}
