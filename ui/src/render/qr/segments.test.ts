import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { segmentsBitLength } from "./data-bits";
import { lowerBoundBits, segmentText, segmentTextWithLength, type QrMode } from "./segments";

const utf8 = new TextEncoder();
const ALPHANUMERIC = /^[0-9A-Z $%*+\-./:]*$/;

/** Bits of one segment by the standard's rules, written out independently of the encoder. */
function segmentBits(mode: QrMode, text: string, version: number): number {
  const band = version <= 9 ? 0 : version <= 26 ? 1 : 2;
  const n = text.length;
  if (mode === "numeric") return 4 + [10, 12, 14][band] + 10 * Math.floor(n / 3) + [0, 4, 7][n % 3];
  if (mode === "alphanumeric") return 4 + [9, 11, 13][band] + 11 * Math.floor(n / 2) + 6 * (n % 2);
  return 4 + [8, 16, 16][band] + 8 * utf8.encode(text).length;
}

function fitsMode(mode: QrMode, text: string): boolean {
  if (mode === "numeric") return /^[0-9]+$/.test(text);
  if (mode === "alphanumeric") return text.length > 0 && ALPHANUMERIC.test(text);
  return text.length > 0;
}

/** The shortest encoding over every way of cutting the text at character boundaries. */
function bruteForceBits(text: string, version: number): number {
  const chars = [...text];
  const best: number[] = [0];
  for (let end = 1; end <= chars.length; end++) {
    best[end] = Infinity;
    for (let start = 0; start < end; start++) {
      const piece = chars.slice(start, end).join("");
      for (const mode of ["numeric", "alphanumeric", "byte"] as const) {
        if (fitsMode(mode, piece)) {
          best[end] = Math.min(best[end], best[start] + segmentBits(mode, piece, version));
        }
      }
    }
  }
  return best[chars.length];
}

describe("segmentText", () => {
  // Lengths worked out by hand for versions 1–9 (headers: numeric 14, alphanumeric 13, byte 12).
  it.each([
    { text: "PN-T1", version: 1, expected: [["alphanumeric", "PN-T1"]] },
    {
      // one segment 101 bits, split 35 + 54 = 89
      text: "PN-T123456789012",
      version: 1,
      expected: [
        ["alphanumeric", "PN-T"],
        ["numeric", "123456789012"],
      ],
    },
    // 12 digits inside capitals: one segment 134 bits, split 46 + 54 + 35 = 135
    {
      text: "ABCDEF123456789012GHIJ",
      version: 1,
      expected: [["alphanumeric", "ABCDEF123456789012GHIJ"]],
    },
    {
      // 13 digits: one segment 140 bits, split 46 + 58 + 35 = 139
      text: "ABCDEF1234567890123GHIJ",
      version: 1,
      expected: [
        ["alphanumeric", "ABCDEF"],
        ["numeric", "1234567890123"],
        ["alphanumeric", "GHIJ"],
      ],
    },
    // 5 digits between letters: one byte segment 68 bits, split 20 + 31 + 20 = 71
    { text: "a12345b", version: 1, expected: [["byte", "a12345b"]] },
    {
      // 6 digits: one byte segment 76 bits, split 20 + 34 + 20 = 74
      text: "a123456b",
      version: 1,
      expected: [
        ["byte", "a"],
        ["numeric", "123456"],
        ["byte", "b"],
      ],
    },
    // The same text from version 10 on, where headers are longer: one segment 84, split 92
    { text: "a123456b", version: 10, expected: [["byte", "a123456b"]] },
    {
      // capitals inside small letters: one byte segment 164 bits, split 36 + 85 + 36 = 157
      text: "abcDEFGHIJKLMNOPabc",
      version: 1,
      expected: [
        ["byte", "abc"],
        ["alphanumeric", "DEFGHIJKLMNOP"],
        ["byte", "abc"],
      ],
    },
    { text: "", version: 1, expected: [] },
  ])(
    "cuts $text (version $version) into $expected.length segment(s)",
    ({ text, version, expected }) => {
      expect(segmentText(text, version)?.map((s) => [s.mode, s.text])).toEqual(expected);
    },
  );

  it("finds the shortest encoding of any short text, in every version band", () => {
    const alphabet = ["0", "7", "A", "-", " ", "a", "é", "漢", "😀"];
    fc.assert(
      fc.property(
        fc.array(fc.constantFrom(...alphabet), { maxLength: 12 }),
        fc.constantFrom(1, 9, 10, 26, 27, 40),
        (chars, version) => {
          const text = chars.join("");
          const result = segmentTextWithLength(text, version);
          expect(result).not.toBeNull();
          if (!result) return;
          expect(result.bits).toBe(bruteForceBits(text, version));
          // The quick bound that refuses hopeless texts never exceeds a real length.
          expect(lowerBoundBits(text)).toBeLessThanOrEqual(result.bits);
          expect(segmentsBitLength(result.segments, version)).toBe(result.bits);
          expect(result.segments.map((s) => s.text).join("")).toBe(text);
          for (const { mode, text: piece } of result.segments) {
            expect(fitsMode(mode, piece), `${mode} "${piece}"`).toBe(true);
            // A segment boundary never splits a surrogate pair.
            expect(piece).not.toMatch(/\p{Cs}/u);
          }
        },
      ),
      { numRuns: 400, seed: 20261214 },
    );
  });

  it("refuses text with a lone surrogate", () => {
    expect(segmentText("a\ud800b", 1)).toBeNull();
    expect(segmentText("\udc00", 1)).toBeNull();
  });
});
