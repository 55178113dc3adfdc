import { describe, expect, it } from "vitest";
import { defaultSettings, type LabelSettings } from "../settings";
import { frameGeometry } from "./shapes";
import {
  canvasHeightDots,
  canvasWidthDots,
  fontDescription,
  fontPixelSize,
  mmToDots,
  roundHalfUp,
} from "./units";

describe("rounding", () => {
  it.each([
    [2.5, 3],
    [37.5, 38],
    [-2.5, -2],
    [-2.6, -3],
    [62.5, 63],
    [0.49999999999999994, 0],
  ])("round(%d) = %d", (value, expected) => {
    expect(roundHalfUp(value)).toBe(expected);
  });
});

describe("label size in dots", () => {
  const sized = (w: number, h: number, dpi: number): LabelSettings => ({
    ...defaultSettings(),
    designWidthInches: w,
    designHeightInches: h,
    dpi,
  });

  it.each([
    [2.4, 1, 300, 720, 300],
    [2.4, 1, 203, 487, 203],
    [0, 1, 300, 1, 300],
    [-3, -1, 300, 1, 1],
  ])("%d × %d in at %d dpi is %d × %d dots", (w, h, dpi, width, height) => {
    expect(canvasWidthDots(sized(w, h, dpi))).toBe(width);
    expect(canvasHeightDots(sized(w, h, dpi))).toBe(height);
  });

  it("converts millimetres and points", () => {
    expect([mmToDots(1, 300), mmToDots(2, 300), mmToDots(1, 203)]).toEqual([12, 24, 8]);
    expect([fontPixelSize(15, 300), fontPixelSize(17, 300), fontPixelSize(0, 300)]).toEqual([
      63, 71, 1,
    ]);
  });
});

describe("fontDescription", () => {
  it.each([
    [{ fontFamily: "Arial", fontStyle: 1 }, 15, "normal 700 63px Arial, Arial, sans-serif"],
    [{ fontFamily: "Arial", fontStyle: 0 }, 12, "normal 400 50px Arial, Arial, sans-serif"],
    [{ fontFamily: "Verdana", fontStyle: 2 }, 12, "italic 400 50px Verdana, Arial, sans-serif"],
    [
      { fontFamily: "DejaVu Sans", fontStyle: 3 },
      12,
      'italic 700 50px "DejaVu Sans", Arial, sans-serif',
    ],
    [{ fontFamily: "", fontStyle: 7 }, 12, "normal 400 50px Arial, Arial, sans-serif"],
  ])("%j at %d pt", (spec, pt, expected) => {
    expect(fontDescription(spec, 300, pt)).toBe(expected);
  });
});

describe("frame geometry", () => {
  it.each([
    [720, 300, 300, { lineWidth: 3, x: 2, y: 2, width: 715, height: 295, radius: 38 }],
    [487, 203, 203, { lineWidth: 2, x: 1, y: 1, width: 484, height: 200, radius: 25 }],
  ])("%d × %d at %d dpi", (w, h, dpi, expected) => {
    expect(frameGeometry(w, h, dpi)).toEqual(expected);
  });

  it("is left out when it would have no inside", () => {
    expect(frameGeometry(1, 300, 300)).toBeNull();
    expect(frameGeometry(720, 5, 300)).toBeNull();
  });
});
