// How a number field's text is stored: plain decimal numbers (with a point or a decimal comma), an
// empty field as zero, anything else keeps the last good value.
import { describe, expect, test } from "vitest";
import { readNumberText } from "./number-text";

describe("number field text", () => {
  test.each([
    ["1.5", 1.5],
    ["  42 ", 42],
    ["-3", -3],
    [".5", 0.5],
    ["5.", 5],
    ["1e3", 1000],
    ["", 0],
    ["   ", 0],
    ["abc", 7],
    ["-", 7],
    ["1e400", 7],
    ["Infinity", 7],
    ["1,5", 1.5],
    [" 2,5 ", 2.5],
    [",5", 0.5],
    ["-0,25", -0.25],
    ["1,5,0", 7],
    ["1.5,0", 7],
    ["1,000.5", 7],
  ])("%j stores %j (fallback 7)", (text, stored) => {
    expect(readNumberText(text, 7)).toBe(stored);
  });
});
