import { describe, expect, test } from "vitest";
import { locateFinder, type Dots } from "./finder-patterns";

/** A 7 × 7 finder pattern drawn from run widths across and down, at (left, top), plus extra dark rows. */
function finderDots(
  across: number[],
  down: number[],
  left: number,
  top: number,
  darkRows: number[] = [],
) {
  const edges = (widths: number[]) =>
    widths.map((_, i) => widths.slice(0, i).reduce((a, b) => a + b, 0));
  const xs = edges(across);
  const ys = edges(down);
  // Which of the 7 modules a dot falls in, or -1 outside the pattern.
  const moduleAt = (at: number, starts: number[], widths: number[]) =>
    starts.findIndex((start, i) => at >= start && at < start + widths[i]);
  const ring = (c: number, r: number) =>
    c === 0 || c === 6 || r === 0 || r === 6 || (c >= 2 && c <= 4 && r >= 2 && r <= 4);
  const dots: Dots = {
    dark(j, k) {
      if (darkRows.includes(k)) return true;
      const c = moduleAt(j - left, xs, across);
      const r = moduleAt(k - top, ys, down);
      return c >= 0 && r >= 0 && ring(c, r);
    },
  };
  return dots;
}

const even = [3, 3, 3, 3, 3, 3, 3];

describe("finding a finder pattern in printed dots", () => {
  test("a whole pattern is found at the middle of its outer rings", () => {
    const dots = finderDots(even, [4, 4, 4, 4, 4, 4, 4], 10, 12);
    expect(locateFinder(dots, { left: 10, top: 12, width: 21, height: 28 })).toEqual({
      x: 20.5,
      y: 26,
    });
  });

  test.each([
    // The last ring printed one dot wide of three: 3:3:9:3:1 is outside zbar's 1:1:3:1:1 buckets.
    ["a ring cut at the label's edge", finderDots([3, 3, 3, 3, 3, 3, 1], even, 10, 10)],
    // A line over six of the centre's nine rows leaves two rows above it and one below.
    ["a line through the centre rows", finderDots(even, even, 10, 10, [18, 19, 20, 21, 22, 23])],
  ])("%s is not found", (_name, dots) => {
    expect(locateFinder(dots, { left: 10, top: 10, width: 21, height: 21 })).toBeNull();
  });

  test("a line leaving three of the centre's rows is still found", () => {
    const dots = finderDots(even, even, 10, 10, [19, 20, 21, 22, 23, 24]);
    expect(locateFinder(dots, { left: 10, top: 10, width: 21, height: 21 })).not.toBeNull();
  });
});
