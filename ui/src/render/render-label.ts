// Draws a prepared label into a raster of printer dots, one pixel per dot.
import type { LabelSettings } from "../settings";
import { CanvasText, type RasterContext } from "./measure";
import { drawingColour } from "./ink";
import { drawQrSymbol } from "./qr-symbol";
import { drawDivider, drawFrame } from "./shapes";
import { drawSingleLine, drawTopBlock } from "./text-draw";
import { canvasHeightDots, canvasWidthDots } from "./units";

export type Raster = HTMLCanvasElement | OffscreenCanvas;

/**
 * The most dots a label raster may hold: 128 MiB of pixels, some four times a metre of 62 mm tape
 * at 300 dpi. Larger ones would take seconds and gigabytes on every keystroke, and sides beyond
 * 32767 dots are more than the engines draw (a raster's size is even taken modulo 2^32).
 */
const MAX_RASTER_DOTS = 2 ** 25;
const MAX_RASTER_SIDE = 32767;

/** Whether the label's raster can be drawn: at most 32767 dots a side and 2^25 in all. */
export function rasterFits(label: LabelSettings): boolean {
  const width = canvasWidthDots(label);
  const height = canvasHeightDots(label);
  return width <= MAX_RASTER_SIDE && height <= MAX_RASTER_SIDE && width * height <= MAX_RASTER_DOTS;
}

/** What drawing a label showed beyond its pixels. */
export interface DrawnLabel {
  /** Some text did not fit where the fitting rule put it and was left out. */
  textCut: boolean;
}

/** Draws the label; one that is too large to draw leaves a blank raster of 1 × 1 dot. */
export function renderLabel(raster: Raster | null | undefined, label: LabelSettings): DrawnLabel {
  const drawn = { textCut: false };
  if (!raster) return drawn;
  const fits = rasterFits(label);
  // Setting the size, even to the same value, clears the pixels and resets all drawing state.
  raster.width = fits ? canvasWidthDots(label) : 1;
  raster.height = fits ? canvasHeightDots(label) : 1;
  // Printed labels are read back, so the raster is kept in main memory.
  const ctx = raster.getContext("2d", { willReadFrequently: true }) as RasterContext | null;
  if (!ctx) return drawn;

  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, raster.width, raster.height);
  if (!fits) return drawn;
  const text = new CanvasText(ctx);
  drawn.textCut = drawTopBlock(ctx, label, text);
  drawDivider(ctx, label.dividerLine, drawingColour(label, "dividerLine"));
  drawSingleLine(ctx, label.bottomText, label, text, drawingColour(label, "bottomText"));
  drawQrSymbol(ctx, label);
  drawFrame(ctx, label);
  return drawn;
}
