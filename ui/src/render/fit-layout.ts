// Fitting a design to a new size (a roll's printable area) without breaking its layout: each
// element keeps its distance from the edge it is nearest, nothing that was on the label leaves it,
// and the QR code keeps two modules of white between itself, the frame and the divider.
import { numberOr, textOf, type LabelSettings, type TextSpec } from "../settings";
import { type TextMeasurer } from "./measure";
import { printBand } from "../printer/print-band";
import { qrContent } from "./layout";
import { QR_CLEAR_MODULES, symbolOf } from "./qr-cache";
import { frameGeometry, type FrameGeometry } from "./shapes";
import { canvasHeightDots, canvasWidthDots, dotsOf, fontDescription, roundHalfUp } from "./units";

/** The fields a fit changes. */
export type FittedFields = Pick<
  LabelSettings,
  | "designWidthInches"
  | "designHeightInches"
  | "topText"
  | "bottomText"
  | "dividerLine"
  | "qrX"
  | "qrY"
  | "qrSize"
>;

/** A point's place on the new side: it keeps its distance from the nearer end of the old side. */
function anchorPoint(p: number, old: number, next: number): number {
  return p <= old - p ? p : next - (old - p);
}

/** A span's start on the new side: it keeps its distance from the nearer end, and stays on it. */
function anchorSpan(start: number, extent: number, old: number, next: number): number {
  const after = old - (start + extent);
  const placed = start <= after ? start : next - after - extent;
  return clamp(placed, 0, Math.max(0, next - extent));
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), high);
}

interface Square {
  x: number;
  y: number;
  size: number;
}

/**
 * Whether the white ring around a square stays inside the frame's rounded corners. The corners
 * are quadratic curves with their control point in the corner: in distances (u, v) from the
 * corner's two sides they run along √u + √v = √r.
 */
function clearOfCorners(
  ring: { x0: number; y0: number; x1: number; y1: number },
  frame: FrameGeometry,
) {
  const half = frame.lineWidth / 2 + 1;
  const r = Math.min(frame.radius, frame.width / 2, frame.height / 2);
  const left = frame.x;
  const top = frame.y;
  const right = frame.x + frame.width;
  const bottom = frame.y + frame.height;
  const corners = [
    [ring.x0 - left, ring.y0 - top],
    [right - ring.x1, ring.y0 - top],
    [ring.x0 - left, bottom - ring.y1],
    [right - ring.x1, bottom - ring.y1],
  ];
  return corners.every(([u, v]) => {
    if (u >= r || v >= r) return true;
    return Math.sqrt(Math.max(0, u - half)) + Math.sqrt(Math.max(0, v - half)) >= Math.sqrt(r);
  });
}

/**
 * The QR square on the new size: the largest square, no larger than before, that sits where its
 * nearest edges put it (moved inward only as far as it must) with two modules of white between it
 * and the frame and the divider.
 */
function fitQr(
  settings: LabelSettings,
  shown: LabelSettings,
  from: { width: number; height: number },
  to: { width: number; height: number },
  divider: LabelSettings["dividerLine"],
  frame: FrameGeometry | null,
): Square {
  const old = { x: dotsOf(settings.qrX), y: dotsOf(settings.qrY), size: dotsOf(settings.qrSize) };
  const symbol = symbolOf(qrContent(shown));
  const anchorX = (size: number) =>
    old.x <= from.width - (old.x + old.size)
      ? old.x
      : to.width - (from.width - old.x - old.size) - size;
  const anchorY = (size: number) =>
    old.y <= from.height - (old.y + old.size)
      ? old.y
      : to.height - (from.height - old.y - old.size) - size;
  const largest = Math.floor(Math.min(old.size, to.width, to.height));
  if (!symbol || old.size <= 0) {
    const size = Math.max(0, largest);
    return {
      x: clamp(roundHalfUp(anchorX(size)), 0, to.width - size),
      y: clamp(roundHalfUp(anchorY(size)), 0, to.height - size),
      size,
    };
  }
  const inset = frame ? frame.lineWidth / 2 : 0;
  const inner = frame
    ? {
        left: frame.x + inset,
        top: frame.y + inset,
        right: frame.x + frame.width - inset,
        bottom: frame.y + frame.height - inset,
      }
    : { left: 0, top: 0, right: to.width, bottom: to.height };
  const dividerBelow = dotsOf(divider.y) + dotsOf(divider.thickness) / 2 > old.y + old.size / 2;
  const dividerDrawn =
    divider.enabled && dotsOf(divider.width) > 0 && dotsOf(divider.thickness) > 0;
  let best: (Square & { score: number }) | undefined;
  for (let size = largest; size >= symbol.size; size -= 1) {
    const clear = (QR_CLEAR_MODULES * size) / symbol.size;
    const lowX = Math.ceil(inner.left + clear);
    const highX = Math.floor(inner.right - clear - size);
    if (highX < lowX) continue;
    const x = clamp(roundHalfUp(anchorX(size)), lowX, highX);
    let lowY = Math.ceil(inner.top + clear);
    let highY = Math.floor(inner.bottom - clear - size);
    const dx = dotsOf(divider.x);
    if (dividerDrawn && dx < x + size + clear && dx + dotsOf(divider.width) > x - clear) {
      const dy = dotsOf(divider.y);
      if (dividerBelow) highY = Math.min(highY, Math.floor(dy - clear - size));
      else lowY = Math.max(lowY, Math.ceil(dy + dotsOf(divider.thickness) + clear));
    }
    if (highY < lowY) continue;
    const y = clamp(roundHalfUp(anchorY(size)), lowY, highY);
    // Near a rounded corner the square moves inward, away from the sides it is nearest; a
    // slightly smaller square that needs no such move is preferred to a larger one far inward.
    const towardX = x - lowX <= highX - x ? 1 : -1;
    const towardY = y - lowY <= highY - y ? 1 : -1;
    const clearAt = (sx: number, sy: number) =>
      !frame ||
      clearOfCorners(
        { x0: sx - clear, y0: sy - clear, x1: sx + size + clear, y1: sy + size + clear },
        frame,
      );
    for (let step = 0; step <= Math.max(highX - lowX, highY - lowY); step += 1) {
      if (best && size - 2 * step <= best.score) break;
      const moves = [
        [clamp(x + towardX * step, lowX, highX), y],
        [x, clamp(y + towardY * step, lowY, highY)],
        [clamp(x + towardX * step, lowX, highX), clamp(y + towardY * step, lowY, highY)],
      ];
      const found = moves.find(([sx, sy]) => clearAt(sx, sy));
      if (found) {
        best = { x: found[0], y: found[1], size, score: size - 2 * step };
        break;
      }
    }
    if (best && size <= best.score) break;
  }
  if (best) return { x: best.x, y: best.y, size: best.size };
  // No square of readable modules fits with its margin: the largest that fits on the label.
  return {
    x: clamp(roundHalfUp(anchorX(largest)), 0, Math.max(0, to.width - largest)),
    y: clamp(roundHalfUp(anchorY(largest)), 0, Math.max(0, to.height - largest)),
    size: Math.max(1, largest),
  };
}

/**
 * The bottom line keeps its nearest edges; where it would no longer fit across (or under the
 * code) it takes a smaller size, half a point at a time, so that no text leaves the label.
 */
function fitBottomLine(
  spec: TextSpec,
  shownText: string,
  dpi: number,
  from: { width: number; height: number },
  to: { width: number; height: number },
  qr: Square | null,
  qrGap: number,
  measurer: TextMeasurer | undefined,
): TextSpec {
  let pt = numberOr(spec.fontSizePt, 12);
  const fontOf = (size: number) => fontDescription(spec, dpi, size);
  const measure = (size: number) =>
    measurer && shownText !== ""
      ? measurer.measure(shownText, fontOf(size))
      : { width: 0, ascent: (size * dpi * 0.8) / 72, descent: 0 };
  const old = measure(pt);
  const x = anchorSpan(dotsOf(spec.x), old.width, from.width, to.width);
  const anchored = anchorSpan(dotsOf(spec.y), old.ascent, from.height, to.height);
  const edge = Math.max(4, roundHalfUp(dpi / 75));
  const below = qr ? Math.ceil(qr.y + qr.size + qrGap) : 0;
  // Where the line may stand at a size: where its edges put it, or, when that runs into the
  // code's margin, below the code; undefined when neither fits on the label.
  const placeAt = (size: number): number | undefined => {
    const { width, ascent } = measure(size);
    const fits = (y: number) => {
      const beside = qr && y < qr.y + qr.size + qrGap && qr.y - qrGap < y + ascent;
      const right = beside && qr.x > x ? qr.x - qrGap : to.width - edge;
      const across = beside && qr.x <= x && x < qr.x + qr.size + qrGap;
      return !across && x + width <= right && y + ascent <= to.height - edge;
    };
    if (fits(anchored)) return anchored;
    if (qr && fits(below)) return below;
    return undefined;
  };
  let y = placeAt(pt);
  while (y === undefined && pt > 4) {
    pt = Math.max(4, pt - 0.5);
    y = placeAt(pt);
  }
  y ??= anchored;
  return { ...spec, x, y, fontSizePt: pt };
}

/**
 * The design fitted to `width` × `height` dots. `settings` is the design being edited; `shown` is
 * the prepared label on display (its texts and QR content are what is measured), and `measurer`
 * measures text where a drawing surface exists.
 */
export function fitDesign(
  settings: LabelSettings,
  shown: LabelSettings,
  size: { width: number; height: number },
  measurer?: TextMeasurer,
): FittedFields {
  const dpi = dotsOf(settings.dpi) > 0 ? dotsOf(settings.dpi) : 300;
  const from = { width: canvasWidthDots(settings), height: canvasHeightDots(settings) };
  const to = size;
  const old = settings.dividerLine;
  const start = anchorPoint(dotsOf(old.x), from.width, to.width);
  const end = anchorPoint(dotsOf(old.x) + dotsOf(old.width), from.width, to.width);
  const left = clamp(start, 0, to.width);
  const right = clamp(end, left, to.width);
  const dividerLine = {
    ...old,
    x: left,
    y: anchorSpan(dotsOf(old.y), dotsOf(old.thickness), from.height, to.height),
    width: dotsOf(old.width) > 0 ? Math.max(1, right - left) : old.width,
  };
  const frame = frameGeometry(to.width, to.height, dpi);
  const qrShown = settings.qrEnabled && textOf(qrContent(shown)) !== "";
  const qr = qrShown ? fitQr(settings, shown, from, to, dividerLine, frame) : null;
  const symbol = qr && symbolOf(qrContent(shown));
  const qrGap = symbol && qr ? Math.ceil((QR_CLEAR_MODULES * qr.size) / symbol.size) : 0;
  const top = settings.topText;
  const topText = {
    ...top,
    x: clamp(anchorPoint(dotsOf(top.x), from.width, to.width), 0, Math.max(0, to.width - 1)),
    y: clamp(anchorPoint(dotsOf(top.y), from.height, to.height), 0, Math.max(0, to.height - 1)),
  };
  const bottomText = fitBottomLine(
    settings.bottomText,
    textOf(shown.bottomText.text),
    dpi,
    from,
    to,
    qr,
    qrGap,
    measurer,
  );
  return {
    designWidthInches: to.width / dpi,
    designHeightInches: to.height / dpi,
    topText,
    bottomText,
    dividerLine,
    qrX: qr ? qr.x : settings.qrX,
    qrY: qr ? qr.y : settings.qrY,
    qrSize: qr ? qr.size : settings.qrSize,
  };
}

/**
 * The design fitted to what its roll prints dot for dot: on die-cut labels both sides are the
 * label's printable area; on continuous tape the side across the tape is the printable width and
 * the length stays the user's.
 */
export function fitToRoll(
  settings: LabelSettings,
  shown: LabelSettings,
  measurer?: TextMeasurer,
): FittedFields {
  const band = printBand(settings.media);
  const height = band.continuous ? canvasHeightDots(settings) : band.imageLines!;
  if (band.printWidthDots === canvasWidthDots(settings) && height === canvasHeightDots(settings)) {
    // Already the roll's size: the design stays exactly as it is.
    const { designWidthInches, designHeightInches, topText, bottomText, dividerLine } = settings;
    const { qrX, qrY, qrSize } = settings;
    return {
      designWidthInches,
      designHeightInches,
      topText,
      bottomText,
      dividerLine,
      qrX,
      qrY,
      qrSize,
    };
  }
  const fitted = fitDesign(settings, shown, { width: band.printWidthDots, height }, measurer);
  // Continuous tape keeps the length as the user set it (the same dots, the same stored value).
  return band.continuous ? { ...fitted, designHeightInches: settings.designHeightInches } : fitted;
}
