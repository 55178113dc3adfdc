// A deterministic stand-in for canvas text metrics: every character is half the font's pixel size
// wide, ink ascent is 3/4 and descent 1/4 of it, so "Mg" measures A + D = px exactly.
import type { RasterContext, TextMeasurer, TextMetricsLite } from "../render/measure";

export function pixelsOf(font: string): number {
  const match = /(\d+(?:\.\d+)?(?:e[+-]?\d+)?)px/.exec(font);
  if (!match) throw new Error(`no pixel size in font "${font}"`);
  return Number(match[1]);
}

export function fakeMetrics(text: string, font: string): TextMetricsLite {
  const px = pixelsOf(font);
  return { width: [...text].length * px * 0.5, ascent: 0.75 * px, descent: 0.25 * px };
}

/** Measures with fakeMetrics and keeps every (text, font) it was asked about. */
export class FakeMeasurer implements TextMeasurer {
  readonly calls: { text: string; font: string }[] = [];

  measure(text: string, font: string): TextMetricsLite {
    this.calls.push({ text, font });
    return fakeMetrics(text, font);
  }

  /** Pixel sizes at which a block was laid out (each layout measures "Mg" once). */
  layoutSizes(): number[] {
    return this.calls.filter((c) => c.text === "Mg").map((c) => pixelsOf(c.font));
  }
}

export interface FilledText {
  text: string;
  x: number;
  baseline: number;
  font: string;
}

/** Just enough of a 2D context for the text layers: measures with fakeMetrics, records texts. */
export function fakeTextContext(): {
  ctx: RasterContext;
  filled: FilledText[];
  measured: string[];
} {
  const filled: FilledText[] = [];
  const measured: string[] = [];
  const fake = {
    font: "10px sans-serif",
    fillStyle: "#000000",
    textAlign: "start",
    textBaseline: "alphabetic",
    measureText(text: string) {
      measured.push(text);
      const m = fakeMetrics(text, fake.font);
      return {
        width: m.width,
        actualBoundingBoxAscent: m.ascent,
        actualBoundingBoxDescent: m.descent,
      };
    },
    fillText(text: string, x: number, baseline: number) {
      filled.push({ text, x, baseline, font: fake.font });
    },
  };
  return { ctx: fake as unknown as RasterContext, filled, measured };
}
