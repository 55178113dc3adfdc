// Draws a prepared label into a raster of printer dots, one pixel per dot.
import type { LabelSettings } from "../settings";
import { CanvasText, type RasterContext } from "./measure";
import { drawQrSymbol } from "./qr-symbol";
import { drawDivider, drawFrame } from "./shapes";
import { drawSingleLine, drawTopBlock } from "./text-draw";
import { canvasHeightDots, canvasWidthDots } from "./units";

export type Raster = HTMLCanvasElement | OffscreenCanvas;

export function renderLabel(raster: Raster | null | undefined, label: LabelSettings): void {
  if (!raster) return;
  // Setting the size, even to the same value, clears the pixels and resets all drawing state.
  raster.width = canvasWidthDots(label);
  raster.height = canvasHeightDots(label);
  // Printed labels are read back, so the raster is kept in main memory.
  const ctx = raster.getContext("2d", { willReadFrequently: true }) as RasterContext | null;
  if (!ctx) return;

  ctx.fillStyle = "#ffffff";
  ctx.fillRect(0, 0, raster.width, raster.height);
  const text = new CanvasText(ctx);
  drawTopBlock(ctx, label, text);
  drawDivider(ctx, label.dividerLine);
  drawSingleLine(ctx, label.bottomText, label, text);
  drawQrSymbol(ctx, label);
  drawFrame(ctx, label);
}
