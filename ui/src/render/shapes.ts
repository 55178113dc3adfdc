// The divider bar and the rounded frame.
import type { DividerLine, LabelSettings } from "../settings";
import { BLACK_INK, drawingColour } from "./ink";
import type { RasterContext } from "./measure";
import { dotsOf, mmToDots, roundHalfUp } from "./units";

export function drawDivider(ctx: RasterContext, divider: DividerLine, colour = BLACK_INK): void {
  const width = dotsOf(divider.width);
  const thickness = dotsOf(divider.thickness);
  if (!divider.enabled || width <= 0 || thickness <= 0) return;
  ctx.fillStyle = colour;
  ctx.fillRect(dotsOf(divider.x), dotsOf(divider.y), width, thickness);
}

export interface FrameGeometry {
  lineWidth: number;
  x: number;
  y: number;
  width: number;
  height: number;
  radius: number;
}

/** Where the frame goes on a raster of `width` × `height` dots; null when it would have no inside. */
export function frameGeometry(width: number, height: number, dpi: number): FrameGeometry | null {
  const lineWidth = Math.max(2, roundHalfUp(dpi / 100));
  const least = Math.max(1, Math.ceil(lineWidth / 2));
  const base = lineWidth + Math.floor(lineWidth / 2);
  const insetX = Math.max(least, base - mmToDots(1, dpi));
  const insetY = Math.max(least, base - mmToDots(2, dpi));
  const frameWidth = width - 2 * insetX - 1;
  const frameHeight = height - 2 * insetY - 1;
  if (frameWidth <= 0 || frameHeight <= 0) return null;
  const radius = Math.max(24, roundHalfUp(dpi / 8));
  return { lineWidth, x: insetX, y: insetY, width: frameWidth, height: frameHeight, radius };
}

export function drawFrame(ctx: RasterContext, label: LabelSettings): void {
  const frame = frameGeometry(ctx.canvas.width, ctx.canvas.height, dotsOf(label.dpi));
  if (!frame) return;
  const x0 = frame.x;
  const y0 = frame.y;
  const x1 = x0 + frame.width;
  const y1 = y0 + frame.height;
  const r = Math.min(frame.radius, frame.width / 2, frame.height / 2);

  // Not closed as a figure: both flat ends meet on the top edge, so the joint does not show.
  ctx.beginPath();
  ctx.moveTo(x0 + r, y0);
  ctx.lineTo(x1 - r, y0);
  ctx.quadraticCurveTo(x1, y0, x1, y0 + r);
  ctx.lineTo(x1, y1 - r);
  ctx.quadraticCurveTo(x1, y1, x1 - r, y1);
  ctx.lineTo(x0 + r, y1);
  ctx.quadraticCurveTo(x0, y1, x0, y1 - r);
  ctx.lineTo(x0, y0 + r);
  ctx.quadraticCurveTo(x0, y0, x0 + r, y0);
  ctx.strokeStyle = drawingColour(label, "frame");
  ctx.lineWidth = frame.lineWidth;
  ctx.lineJoin = "round";
  ctx.lineCap = "butt";
  ctx.stroke();
}
