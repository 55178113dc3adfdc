// The two readings of a field over every kind of value a record can hold: those of a hand-edited
// file (text, numbers), those of the old web storage (any JSON value) and missing fields.
import { describe, expect, it } from "vitest";
import { numberOr, textOf } from "./field-value";

const OTHERWISE = -7;

describe.each<[string, unknown, string, number]>([
  // [case, value, textOf, numberOr(value, -7)]
  ["undefined", undefined, "", OTHERWISE],
  ["null", null, "", OTHERWISE],
  ["zero", 0, "0", 0],
  ["minus zero (written as 0, read as -0)", -0, "0", -0],
  ["a fraction", 1.5, "1.5", 1.5],
  ["a negative number", -3, "-3", -3],
  ["a huge number", 1e300, "1e+300", 1e300],
  ["NaN", NaN, "NaN", OTHERWISE],
  ["Infinity", Infinity, "Infinity", OTHERWISE],
  ["-Infinity", -Infinity, "-Infinity", OTHERWISE],
  ["empty text", "", "", OTHERWISE],
  ["blank text", "  ", "  ", OTHERWISE],
  ["numeric text", "12", "12", 12],
  ["numeric text with spaces", " 12 ", " 12 ", 12],
  ["an exponent", "1e3", "1e3", 1000],
  ["hexadecimal text", "0x10", "0x10", 16],
  ["minus zero as text", "-0", "-0", -0],
  ["words", "abc", "abc", OTHERWISE],
  ["Infinity as text", "Infinity", "Infinity", OTHERWISE],
  ["text beyond the largest number", "1e400", "1e400", OTHERWISE],
  ["true", true, "true", OTHERWISE],
  ["false", false, "false", OTHERWISE],
  ["an object", {}, "[object Object]", OTHERWISE],
  ["an empty list", [], "", OTHERWISE],
  ["a list", [1, 2], "1,2", OTHERWISE],
  ["a list of one number", [7], "7", OTHERWISE],
  ["a big integer", 10n, "10", OTHERWISE],
])("%s", (_case, value, text, number) => {
  it("textOf", () => expect(textOf(value)).toBe(text));
  it("numberOr", () => expect(numberOr(value, OTHERWISE)).toBe(number));
});

it("numberOr gives back whatever stands for no number", () => {
  expect(numberOr("abc", "abc")).toBe("abc");
  expect(numberOr(undefined, null)).toBeNull();
});
