// The page's copy of the host's dot rule and sampling, from the printer model.
import { describe, expect, it } from "vitest";
import { printsDot, sourceColumn, sourceRow } from "./printed-dots";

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

describe("sampling", () => {
  it("picks the image's first and last columns and rows for the band's ends", () => {
    expect([0, 1, 695].map((j) => sourceColumn(j, 720, 696))).toEqual([0, 1, 719]);
    expect([0, 270].map((k) => sourceRow(k, 300, 271))).toEqual([0, 299]);
    expect([sourceColumn(5, 1, 696), sourceRow(5, 1, 271), sourceRow(0, 300, 1)]).toEqual([
      0, 0, 0,
    ]);
  });
});
