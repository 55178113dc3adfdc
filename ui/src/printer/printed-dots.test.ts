// The page's copy of the host's dot rule and sampling, from the printer model.
import { describe, expect, it } from "vitest";
import cases from "./printed-dot-cases.json";
import {
  BLACK_DOT,
  NO_DOT,
  PRINTER_RED,
  RED_DOT,
  printedDot,
  printsDot,
  sourceColumn,
  sourceRow,
} from "./printed-dots";

describe("printsDot", () => {
  it.each([
    [[0, 0, 0, 7], false],
    [[255, 255, 255, 255], false],
    [[0, 0, 0, 8], true],
    [[179, 179, 179, 255], true],
    [[180, 180, 180, 255], false],
    [[255, 0, 0, 255], true],
    [[255, 255, 0, 255], false],
    [[20, 20, 20, 8], true],
    [[255, 134, 255, 255], false],
    [[0, 255, 255, 255], true],
  ])("%j prints: %j", (pixel, dark) => {
    expect(printsDot([9, 9, 9, 9, ...pixel], 4)).toBe(dark);
  });
});

const DOTS = { none: NO_DOT, black: BLACK_DOT, red: RED_DOT } as const;

describe("printedDot, against the cases the host's conversion is tested with", () => {
  it.each(cases.cases)("$why: $pixel", ({ pixel, twoColour, singleColour }) => {
    const data = [9, 9, 9, 9, ...pixel];
    expect(printedDot(data, 4, true)).toBe(DOTS[twoColour as keyof typeof DOTS]);
    expect(printedDot(data, 4, false)).toBe(DOTS[singleColour as keyof typeof DOTS]);
  });

  it("prints every blend of the preview's red with white red or not at all, and with black red or black", () => {
    const [r, g, b] = [1, 3, 5].map((i) => parseInt(PRINTER_RED.slice(i, i + 2), 16));
    for (let t = 0; t <= 255; t += 1) {
      const towards = (ink: number, paper: number) => Math.round(ink + ((paper - ink) * t) / 255);
      const onWhite = [towards(r, 255), towards(g, 255), towards(b, 255), 255];
      const onBlack = [towards(r, 0), towards(g, 0), towards(b, 0), 255];
      expect(printedDot(onWhite, 0, true), `${onWhite}`).not.toBe(BLACK_DOT);
      expect(printedDot(onBlack, 0, true), `${onBlack}`).not.toBe(NO_DOT);
    }
    expect(printedDot([r, g, b, 255], 0, true)).toBe(RED_DOT);
  });
});

describe("sampling", () => {
  it("picks the image's first and last columns and rows for the band's ends", () => {
    expect([0, 1, 695].map((j) => sourceColumn(j, 720, 696))).toEqual([0, 1, 719]);
    expect([0, 270].map((k) => sourceRow(k, 300, 271))).toEqual([0, 299]);
    expect([sourceColumn(5, 1, 696), sourceRow(5, 1, 271), sourceRow(0, 300, 1)]).toEqual([
      0, 0, 0,
    ]);
  });
});
