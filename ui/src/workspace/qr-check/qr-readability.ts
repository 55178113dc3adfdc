// Whether the QR code in the preview can be scanned: its square within the label, modules large
// enough to print, and the drawn pixels decoding back to the text the code should carry.
import { canvasHeightDots, canvasWidthDots } from "../../render";
import { printedSize } from "../../printer/print-band";
import { printsRed } from "../../printer/media";
import { BLACK_DOT, NO_DOT, printedDot, sourceColumn, sourceRow } from "../../printer/printed-dots";
import { encodeQrCode, type QrSymbol } from "../../render/qr";
import { QR_CLEAR_MODULES } from "../../render/qr-cache";
import { locateFinder } from "./finder-patterns";
import { moduleReport } from "./module-errors";
import { qrPlacement } from "../../render/qr-symbol";
import type { LabelSettings } from "../../settings";

/** Below this many dots per module the printer's dots blur the symbol for many scanners. */
export const MIN_MODULE_DOTS = 3;

export type QrVerdict =
  | { kind: "readable" }
  /** No symbol is drawn: QR off, no text, or a square of no size. */
  | { kind: "none" }
  | { kind: "too-long" }
  | { kind: "off-label" }
  | { kind: "too-dense"; moduleDots: number }
  /** It does not decode, and its modules are under the least size: they are the likely reason. */
  | { kind: "too-small"; moduleDots: number }
  /** Decodes here, but less than two modules of white part it from other marks. */
  | { kind: "crowded" }
  | { kind: "unreadable" };

/** The drawn label: its raster's size, and rectangles of it read as getImageData does. */
export type PixelSource = Pick<CanvasRenderingContext2D, "getImageData"> & {
  canvas: { width: number; height: number };
};

/**
 * The printed dots around the code: the square widened by a quiet zone of four modules, in the
 * printed label's dots on its roll (rows and columns picked from the drawing as the printer picks
 * them), as printed: a black dot has its first channel at 0, a red dot (black/red tape) its second
 * channel, a blank dot neither. Dots beyond the label are white, like the blank tape around it, so
 * only the label's own marks can spoil the decoding.
 */
function printedCrop(source: PixelSource, label: LabelSettings, box: Box): PrintedCrop {
  const printed = printedSize(label);
  const { width: w, height: h } = source.canvas;
  const { width: W, height: L } = printed;
  const sx = printed.across;
  const sy = printed.down;
  const left = Math.floor((box.x - box.quiet) * sx);
  const top = Math.floor((box.y - box.quiet) * sy);
  const right = Math.ceil((box.x + box.size + box.quiet) * sx);
  const bottom = Math.ceil((box.y + box.size + box.quiet) * sy);
  const cropWidth = right - left;
  const cropHeight = bottom - top;
  const data = new Uint8ClampedArray(cropWidth * cropHeight * 4).fill(255);
  const column = (j: number) => sourceColumn(j, w, W);
  const row = (k: number) => sourceRow(k, h, L);
  const j0 = Math.max(0, left);
  const j1 = Math.min(W, right);
  const k0 = Math.max(0, top);
  const k1 = Math.min(L, bottom);
  const crop = { data, width: cropWidth, height: cropHeight, left, top, red: false };
  if (j1 <= j0 || k1 <= k0) return crop;
  // One read of the drawn rectangle that the printed dots come from.
  const x0 = column(j0);
  const x1 = column(j1 - 1) + 1;
  const y0 = row(k0);
  const y1 = row(k1 - 1) + 1;
  const drawn = source.getImageData(x0, y0, x1 - x0, y1 - y0).data;
  const twoColour = printsRed(label.media);
  for (let k = k0; k < k1; k += 1) {
    const from = (row(k) - y0) * (x1 - x0);
    for (let j = j0; j < j1; j += 1) {
      const dot = printedDot(drawn, (from + column(j) - x0) * 4, twoColour);
      if (dot === NO_DOT) continue;
      const to = ((k - top) * cropWidth + (j - left)) * 4;
      if (dot === BLACK_DOT) {
        data[to] = data[to + 1] = data[to + 2] = 0;
      } else {
        data[to + 1] = 0;
        crop.red = true;
      }
    }
  }
  return crop;
}

interface PrintedCrop {
  data: Uint8ClampedArray;
  width: number;
  height: number;
  /** Where the crop starts in the printed label's dots. */
  left: number;
  top: number;
  /** Some of its dots print red. */
  red: boolean;
}

interface Box {
  x: number;
  y: number;
  size: number;
  quiet: number;
  /** Modules across the symbol. */
  modules: number;
}

/**
 * Whether any printed dot lies in the white ring of two modules around the code (the modules'
 * own overlap of a dot past the square aside). Scanners look for that white to tell the code from
 * the marks around it; with less, many give up although the modules themselves are intact.
 */
function crowded(crop: PrintedCrop, label: LabelSettings, box: Box): boolean {
  const printed = printedSize(label);
  const sx = printed.across;
  const sy = printed.down;
  const clear = (QR_CLEAR_MODULES * box.size) / box.modules;
  const outer = {
    left: Math.floor((box.x - clear) * sx) - crop.left,
    top: Math.floor((box.y - clear) * sy) - crop.top,
    right: Math.ceil((box.x + box.size + clear) * sx) - crop.left,
    bottom: Math.ceil((box.y + box.size + clear) * sy) - crop.top,
  };
  const inner = {
    left: Math.floor(box.x * sx) - 1 - crop.left,
    top: Math.floor(box.y * sy) - 1 - crop.top,
    right: Math.ceil((box.x + box.size) * sx) + 1 - crop.left,
    bottom: Math.ceil((box.y + box.size) * sy) + 1 - crop.top,
  };
  for (let k = Math.max(0, outer.top); k < Math.min(crop.height, outer.bottom); k += 1) {
    for (let j = Math.max(0, outer.left); j < Math.min(crop.width, outer.right); j += 1) {
      if (j >= inner.left && j < inner.right && k >= inner.top && k < inner.bottom) continue;
      if (crop.data[(k * crop.width + j) * 4] === 0) return true;
    }
  }
  return false;
}

export type QrChecker = (source: PixelSource, label: LabelSettings) => QrVerdict;

function samePixels(a: Uint8ClampedArray, b: Uint8ClampedArray): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * Whether the printed code can be decoded, as a scanner reads it: the three finder patterns are
 * found in the printed dots, the sampling grid is laid through their centres (where they print,
 * not where they were drawn), each module is read at its middle on that grid, and the misread
 * modules must leave every error-correction block within what it corrects.
 */
function decodesAs(
  symbol: QrSymbol,
  crop: PrintedCrop,
  label: LabelSettings,
  placement: { x: number; y: number; size: number },
  redIsDark: boolean,
): boolean {
  const printed = printedSize(label);
  const w = canvasWidthDots(label);
  const h = canvasHeightDots(label);
  const toColumn = w < 2 ? 0 : (printed.width - 1) / (w - 1);
  const toRow = h < 2 ? 0 : (printed.height - 1) / (h - 1);
  const n = symbol.size;
  const module = placement.size / n;
  const dots = {
    dark: (j: number, k: number) =>
      j >= 0 &&
      k >= 0 &&
      j < crop.width &&
      k < crop.height &&
      (crop.data[(k * crop.width + j) * 4] === 0 ||
        (redIsDark && crop.data[(k * crop.width + j) * 4 + 1] === 0)),
  };
  const finder = (row: number, column: number) => {
    const left = (placement.x + column * module) * toColumn - crop.left;
    const top = (placement.y + row * module) * toRow - crop.top;
    return locateFinder(dots, {
      left,
      top,
      width: 7 * module * toColumn,
      height: 7 * module * toRow,
    });
  };
  const topLeft = finder(0, 0);
  const topRight = finder(0, n - 7);
  const bottomLeft = finder(n - 7, 0);
  if (!topLeft || !topRight || !bottomLeft) return false;
  // The grid maps the finder centres (the middles of modules 3 and n - 4) onto where they print.
  // Printing only scales the design, so a grid through the three centres stays within a fraction
  // of a dot of a scanner's own fit (which adds alignment patterns and the finders' edges).
  const span = n - 7;
  const darkAt = (row: number, column: number) => {
    const u = (column - 3) / span;
    const v = (row - 3) / span;
    const x = topLeft.x + u * (topRight.x - topLeft.x) + v * (bottomLeft.x - topLeft.x);
    const y = topLeft.y + u * (topRight.y - topLeft.y) + v * (bottomLeft.y - topLeft.y);
    return dots.dark(Math.floor(x), Math.floor(y));
  };
  return moduleReport(symbol, darkAt).recoverable;
}

/**
 * Whether the printed code decodes. Red dots across it read two ways: a scanner's red light sees
 * them as blank tape, a camera as dark marks; the code must decode both ways.
 */
function decodes(
  symbol: QrSymbol,
  crop: PrintedCrop,
  label: LabelSettings,
  placement: { x: number; y: number; size: number },
): boolean {
  if (!decodesAs(symbol, crop, label, placement, false)) return false;
  return !crop.red || decodesAs(symbol, crop, label, placement, true);
}

/**
 * A checker of the QR code of a prepared label drawn in `source`, judged on the dots that print
 * on the label's roll. It remembers its last decoding, so that an edit that leaves the printed
 * code and its surroundings as they were (most edits away from the code) costs a comparison of
 * pixels instead of a decoding.
 *
 * The verdicts were set against zbarimg reading the printed dots: a code partly past the label's
 * edge is judged by decoding what prints of it (a module's sliver past the edge still scans), and
 * modules under 3 printed dots are an advice only while the code decodes.
 */
export function createQrChecker(): QrChecker {
  let last: {
    content: string;
    pixels: Uint8ClampedArray;
    decoded: boolean;
    crowded: boolean;
  } | null = null;
  return (source, label) => {
    const placement = qrPlacement(label);
    if (!placement) return { kind: "none" };
    const { content, x, y, size } = placement;
    const symbol = encodeQrCode(content);
    if (!symbol) return { kind: "too-long" };
    const width = canvasWidthDots(label);
    const height = canvasHeightDots(label);
    // A label too large to draw leaves a blank raster of another size: there is no code to read.
    if (source.canvas.width !== width || source.canvas.height !== height) return { kind: "none" };
    // Past the edge by more than half a module, the outer finder patterns no longer scan.
    const slack = size / symbol.size / 2;
    const past = x < -slack || y < -slack || x + size > width + slack || y + size > height + slack;
    if (past) return { kind: "off-label" };
    if (x >= width || y >= height || x + size <= 0 || y + size <= 0) return { kind: "off-label" };
    const printed = printedSize(label);
    const moduleDots = (size * Math.min(printed.across, printed.down)) / symbol.size;
    const box = { x, y, size, quiet: 4 * (size / symbol.size), modules: symbol.size };
    const crop = printedCrop(source, label, box);
    if (!last || last.content !== content || !samePixels(last.pixels, crop.data)) {
      last = {
        content,
        pixels: crop.data,
        decoded: decodes(symbol, crop, label, placement),
        crowded: crowded(crop, label, box),
      };
    }
    if (!last.decoded) {
      return moduleDots < MIN_MODULE_DOTS
        ? { kind: "too-small", moduleDots }
        : { kind: "unreadable" };
    }
    if (moduleDots < MIN_MODULE_DOTS) return { kind: "too-dense", moduleDots };
    if (last.crowded) return { kind: "crowded" };
    return { kind: "readable" };
  };
}

/** Checks the QR code of `label`, the prepared record whose drawing `source` holds. */
export function checkQrReadability(source: PixelSource, label: LabelSettings): QrVerdict {
  return createQrChecker()(source, label);
}

/** A size under the limit as a short decimal that never reads as the limit itself (2.95, not 3.0). */
function belowLimit(dots: number): string {
  for (const places of [1, 2, 3]) {
    const shown = Math.floor(dots * 10 ** places) / 10 ** places;
    if (shown < MIN_MODULE_DOTS && Math.abs(shown - dots) < 0.05) return shown.toFixed(places);
  }
  return (Math.floor(dots * 1000) / 1000).toFixed(3);
}

/** The warning shown under the preview, or null when there is nothing to warn about. */
export function qrWarningText(verdict: QrVerdict): string | null {
  switch (verdict.kind) {
    case "readable":
    case "none":
      return null;
    case "too-long":
      return "The QR text is too long for a QR code, so the label shows an empty square.";
    case "off-label":
      return "The QR code does not fit on the label. Move it or make it smaller.";
    case "too-dense":
      return (
        `The QR code's modules print ${belowLimit(verdict.moduleDots)} dots wide, smaller than the ` +
        `${MIN_MODULE_DOTS} dots the printer prints reliably. Make it larger or its text shorter.`
      );
    case "too-small":
      return (
        `The QR code in the preview does not decode: its modules print ${belowLimit(verdict.moduleDots)} ` +
        `dots wide, too small to print reliably (${MIN_MODULE_DOTS} dots at least). Make it larger or ` +
        `its text shorter.`
      );
    case "crowded":
      return (
        "The QR code has less than two modules of white around it, so it may not scan. " +
        "Keep text, lines and the frame away from it, or make it smaller."
      );
    case "unreadable":
      return "The QR code in the preview does not decode. Keep text and lines off it.";
  }
}
