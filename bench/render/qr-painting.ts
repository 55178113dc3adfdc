// Ways of painting the dark modules of a QR symbol, timed against each other by the benchmark page.
import type { QrSymbol } from "../../ui/src/render/qr";

type Ctx = CanvasRenderingContext2D;

export interface Placement {
  x: number;
  y: number;
  size: number;
}

/** One fillRect per dark module. */
export function perModule(ctx: Ctx, s: QrSymbol, p: Placement): void {
  const n = s.size;
  const m = p.size / n;
  const paint = Math.ceil(m);
  ctx.fillStyle = "#000000";
  for (let r = 0; r < n; r++)
    for (let c = 0; c < n; c++)
      if (s.modules[r * n + c]) ctx.fillRect(p.x + c * m, p.y + r * m, paint, paint);
}

/** Calls `rect` once per horizontal run of dark modules. */
function eachRun(
  s: QrSymbol,
  p: Placement,
  rect: (x: number, y: number, w: number, h: number) => void,
): void {
  const n = s.size;
  const m = p.size / n;
  const paint = Math.ceil(m);
  for (let r = 0; r < n; r++) {
    const row = r * n;
    let c = 0;
    while (c < n) {
      if (!s.modules[row + c]) {
        c++;
        continue;
      }
      const first = c;
      while (c < n && s.modules[row + c]) c++;
      rect(p.x + first * m, p.y + r * m, (c - 1 - first) * m + paint, paint);
    }
  }
}

/** One fillRect per run of dark modules in a row. */
export function perRun(ctx: Ctx, s: QrSymbol, p: Placement): void {
  ctx.fillStyle = "#000000";
  eachRun(s, p, (x, y, w, h) => ctx.fillRect(x, y, w, h));
}

/** All runs as rectangles of one Path2D, filled once. */
export function runsPath(ctx: Ctx, s: QrSymbol, p: Placement): void {
  const path = new Path2D();
  eachRun(s, p, (x, y, w, h) => path.rect(x, y, w, h));
  ctx.fillStyle = "#000000";
  ctx.fill(path);
}

/** All runs as rectangles of the context's own path, filled once. */
export function runsContextPath(ctx: Ctx, s: QrSymbol, p: Placement): void {
  ctx.beginPath();
  eachRun(s, p, (x, y, w, h) => ctx.rect(x, y, w, h));
  ctx.fillStyle = "#000000";
  ctx.fill();
}

/** Every dark module as a rectangle of one Path2D, filled once. */
export function modulesPath(ctx: Ctx, s: QrSymbol, p: Placement): void {
  const n = s.size;
  const m = p.size / n;
  const paint = Math.ceil(m);
  const path = new Path2D();
  for (let r = 0; r < n; r++)
    for (let c = 0; c < n; c++)
      if (s.modules[r * n + c]) path.rect(p.x + c * m, p.y + r * m, paint, paint);
  ctx.fillStyle = "#000000";
  ctx.fill(path);
}

export const QR_PAINTINGS = { perModule, perRun, runsPath, runsContextPath, modulesPath };
