// Text measurement behind a small interface, so layout stays pure and testable without a canvas.

export interface TextMetricsLite {
  /** Advance width in dots. */
  width: number;
  /** Ink extent above the alphabetic baseline (canvas actualBoundingBoxAscent). */
  ascent: number;
  /** Ink extent below the alphabetic baseline (canvas actualBoundingBoxDescent). */
  descent: number;
}

export interface TextMeasurer {
  measure(text: string, font: string): TextMetricsLite;
}

export type RasterContext = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/**
 * Measures and fills text on one 2D context. It remembers the font it last set, because assigning
 * `ctx.font` parses the shorthand every time and layout measures hundreds of texts per label.
 * Anything else that changes `ctx.font` must go through `useFont`.
 */
export class CanvasText implements TextMeasurer {
  private currentFont: string | null = null;
  private readonly accepted = new Map<string, string>();

  constructor(readonly ctx: RasterContext) {}

  useFont(font: string): void {
    if (font !== this.currentFont) {
      this.ctx.font = this.acceptable(font);
      this.currentFont = font;
    }
  }

  /**
   * The engine ignores a font shorthand that it cannot parse (an unquoted family such as 3M) and
   * would go on measuring in the previous font, so such a family is quoted, and dropped where even
   * that fails, leaving the Arial and sans-serif fallbacks.
   */
  private acceptable(font: string): string {
    let usable = this.accepted.get(font);
    if (usable === undefined) {
      usable = font;
      if (typeof CSS !== "undefined" && !CSS.supports("font", font)) {
        const match = /^(\S+ \S+ \S+px) (.*), Arial, sans-serif$/.exec(font);
        const quoted =
          match && `${match[1]} "${match[2].replace(/["\\]/g, "\\$&")}", Arial, sans-serif`;
        usable =
          quoted && CSS.supports("font", quoted)
            ? quoted
            : `${match?.[1] ?? "10px"} Arial, sans-serif`;
      }
      this.accepted.set(font, usable);
    }
    return usable;
  }

  measure(text: string, font: string): TextMetricsLite {
    this.useFont(font);
    const m = this.ctx.measureText(text);
    return {
      width: m.width,
      ascent: m.actualBoundingBoxAscent,
      descent: m.actualBoundingBoxDescent,
    };
  }

  /** Fills `text` in `colour` (black unless given), left-aligned, with its baseline at `baseline`. */
  fill(text: string, x: number, baseline: number, font: string, colour = "#000000"): void {
    this.useFont(font);
    const ctx = this.ctx;
    ctx.fillStyle = colour;
    ctx.textAlign = "left";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(text, x, baseline);
  }
}

/** A measured extent, or `fallback` where the engine reports 0 or nothing usable. */
export function extentOr(value: number, fallback: number): number {
  return Number.isFinite(value) && value !== 0 ? value : fallback;
}
