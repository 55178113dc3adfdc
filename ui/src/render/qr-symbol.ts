// The QR layer: the symbol scaled into its square, or an outline where it cannot be encoded.
import type { LabelSettings } from "../settings";
import { qrContent } from "./layout";
import type { RasterContext } from "./measure";
import { symbolOf } from "./qr-cache";
import { dotsOf } from "./units";

export interface QrPlacement {
  content: string;
  x: number;
  y: number;
  size: number;
}

/** Where the label's QR square stands and what it carries, or null when the label shows none. */
export function qrPlacement(label: LabelSettings): QrPlacement | null {
  if (!label.qrEnabled) return null;
  const content = qrContent(label);
  const size = dotsOf(label.qrSize);
  // A square of no size shows nothing, as either symbol or outline; a negative one is not mirrored.
  if (content === "" || size <= 0) return null;
  return { content, x: dotsOf(label.qrX), y: dotsOf(label.qrY), size };
}

export function drawQrSymbol(ctx: RasterContext, label: LabelSettings): void {
  const placement = qrPlacement(label);
  if (!placement) return;
  const { content, x, y, size } = placement;
  const symbol = symbolOf(content);
  if (!symbol) {
    ctx.strokeStyle = "#000000";
    ctx.lineWidth = 3;
    ctx.lineJoin = "miter";
    ctx.strokeRect(x, y, size, size);
    return;
  }
  const n = symbol.size;
  const module = size / n;
  // Each module is painted a whole number of dots wide at its fractional place, so dark
  // neighbours overlap slightly and join without seams.
  const paint = Math.ceil(module);
  ctx.fillStyle = "#000000";
  for (let row = 0; row < n; row++) {
    for (let col = 0; col < n; col++) {
      if (symbol.modules[row * n + col])
        ctx.fillRect(x + col * module, y + row * module, paint, paint);
    }
  }
}
