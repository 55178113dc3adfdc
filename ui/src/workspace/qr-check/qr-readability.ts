// Whether the QR code in the preview can be scanned: its square within the label, modules large
// enough to print, and the drawn pixels decoding back to the text the code should carry.
import jsQR from "jsqr";
import { canvasHeightDots, canvasWidthDots } from "../../render";
import { encodeQrCode } from "../../render/qr";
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
  | { kind: "unreadable" };

/** The drawn label: its raster's size, and rectangles of it read as getImageData does. */
export type PixelSource = Pick<CanvasRenderingContext2D, "getImageData"> & {
  canvas: { width: number; height: number };
};

/**
 * The drawn square widened by a quiet zone of four modules, as RGBA, keeping every `step`-th dot
 * in each direction (a module stays at least 3 samples wide) so that the decoder has less to scan.
 * Dots outside the label read as white, like the blank tape around it, so only the label's own
 * marks can spoil the decoding.
 */
function quietZoneCrop(source: PixelSource, width: number, height: number, box: Box) {
  const { step } = box;
  const left = Math.floor(box.x - box.quiet);
  const top = Math.floor(box.y - box.quiet);
  const span = Math.ceil(box.size + 2 * box.quiet) + 1;
  const side = Math.ceil(span / step);
  const data = new Uint8ClampedArray(side * side * 4).fill(255);
  const x0 = Math.max(0, left);
  const y0 = Math.max(0, top);
  const x1 = Math.min(width, left + span);
  const y1 = Math.min(height, top + span);
  if (x1 <= x0 || y1 <= y0) return { data, side };
  const drawnWidth = x1 - x0;
  const drawn = source.getImageData(x0, y0, drawnWidth, y1 - y0).data;
  // Sample the middle of each step × step block, away from the anti-aliased module edges.
  const offset = step >> 1;
  for (let sy = 0; sy < side; sy += 1) {
    const y = top + sy * step + offset;
    if (y < y0 || y >= y1) continue;
    for (let sx = 0; sx < side; sx += 1) {
      const x = left + sx * step + offset;
      if (x < x0 || x >= x1) continue;
      const from = ((y - y0) * drawnWidth + (x - x0)) * 4;
      data.set(drawn.subarray(from, from + 4), (sy * side + sx) * 4);
    }
  }
  return { data, side };
}

interface Box {
  x: number;
  y: number;
  size: number;
  quiet: number;
  /** Dots per sample. */
  step: number;
}

export type QrChecker = (source: PixelSource, label: LabelSettings) => QrVerdict;

function samePixels(a: Uint8ClampedArray, b: Uint8ClampedArray): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * A checker of the QR code of a prepared label drawn in `source`. It remembers its last decoding,
 * so that an edit that leaves the code and its surroundings as they were (most edits away from
 * the code) costs a comparison of pixels instead of a decoding.
 */
export function createQrChecker(): QrChecker {
  let last: { content: string; pixels: Uint8ClampedArray; decoded: boolean } | null = null;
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
    if (x < 0 || y < 0 || x + size > width || y + size > height) return { kind: "off-label" };
    const moduleDots = size / symbol.size;
    if (moduleDots < MIN_MODULE_DOTS) return { kind: "too-dense", moduleDots };
    const step = Math.max(1, Math.floor(moduleDots / MIN_MODULE_DOTS));
    const crop = quietZoneCrop(source, width, height, { x, y, size, quiet: 4 * moduleDots, step });
    if (!last || last.content !== content || !samePixels(last.pixels, crop.data)) {
      const read = jsQR(crop.data, crop.side, crop.side, { inversionAttempts: "dontInvert" });
      last = { content, pixels: crop.data, decoded: read?.data === content };
    }
    return last.decoded ? { kind: "readable" } : { kind: "unreadable" };
  };
}

/** Checks the QR code of `label`, the prepared record whose drawing `source` holds. */
export function checkQrReadability(source: PixelSource, label: LabelSettings): QrVerdict {
  return createQrChecker()(source, label);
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
        `The QR code's modules are ${verdict.moduleDots.toFixed(1)} dots wide, smaller than the ` +
        `${MIN_MODULE_DOTS} dots the printer prints reliably. Make it larger or its text shorter.`
      );
    case "unreadable":
      return "The QR code in the preview does not decode. Keep text and lines off it.";
  }
}
