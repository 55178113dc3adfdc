import { describe, expect, it } from "vitest";
import { buildSymbol, encodeQrCode, segmentText, type QrSegment } from "./index";
import { penaltyScore } from "./penalty";
import { dataCapacityBits } from "./tables";
import { decodeSymbol, firstDifference, oracleModules, plainPenalty } from "./testSupport";

/** Three segments, one of each mode, filling roughly half of the version's capacity. */
function mixedSegments(version: number): QrSegment[] {
  const n = Math.max(1, Math.floor(dataCapacityBits(version) / 40));
  return [
    { mode: "numeric", text: "31415926535897932384".repeat(n).slice(0, n) },
    { mode: "alphanumeric", text: "LINDRA QL-820 $%*+./:".repeat(n).slice(0, n) },
    { mode: "byte", text: "été 漢字 ".repeat(n).slice(0, Math.ceil(n / 3)) },
  ];
}

const versions = Array.from({ length: 40 }, (_, i) => i + 1);

describe("buildSymbol", () => {
  it.each(versions)(
    "matches lean-qr module for module in version %i with every mask",
    (version) => {
      const segments = mixedSegments(version);
      for (let mask = 0; mask < 8; mask++) {
        const symbol = buildSymbol(segments, version, mask);
        expect(symbol.mask).toBe(mask);
        const expected = oracleModules(segments, version, mask);
        expect(firstDifference(symbol.modules, expected, symbol.size), `mask ${mask}`).toBeNull();
      }
    },
  );

  it.each([1, 7, 22, 40])("decodes to the segments' text in version %i", (version) => {
    const segments = mixedSegments(version);
    const decoded = decodeSymbol(buildSymbol(segments, version));
    expect(decoded?.data).toBe(segments.map((s) => s.text).join(""));
    expect(decoded?.chunks.map((c) => c.type)).toEqual(["numeric", "alphanumeric", "byte"]);
  });

  it("throws when the segments do not fit the version", () => {
    expect(() => buildSymbol([{ mode: "byte", text: "x".repeat(15) }], 1)).toThrow(RangeError);
    expect(() => buildSymbol([{ mode: "numeric", text: "12a" }], 1)).toThrow(RangeError);
    expect(() => buildSymbol([{ mode: "alphanumeric", text: "ab" }], 1)).toThrow(RangeError);
  });
});

describe("mask choice", () => {
  // Texts of several versions; the winning masks among them differ.
  const texts = [
    "PN-TBIN A1",
    "PN-T1",
    "",
    "hello world",
    "https://example.com/bins/A-17?shelf=3",
    "0".repeat(60),
    "Lagerplatz 12, Fach 7 – Schrauben M4 × 20 (verzinkt)",
    "LINDRA ".repeat(40),
    "漢字".repeat(50),
    "9".repeat(1200),
  ];

  it.each(texts.map((text) => ({ text, length: text.length })))(
    "picks the lowest penalty, lower mask on ties, for a text of $length characters",
    ({ text }) => {
      const symbol = encodeQrCode(text);
      expect(symbol).not.toBeNull();
      if (!symbol) return;
      const segments = segmentText(text, symbol.version) ?? [];
      const scores = Array.from({ length: 8 }, (_, mask) => {
        const candidate = buildSymbol(segments, symbol.version, mask);
        const plain = plainPenalty(candidate.modules, candidate.size);
        expect(penaltyScore(candidate.modules, candidate.size), `mask ${mask}`).toBe(plain);
        return plain;
      });
      expect(symbol.mask).toBe(scores.indexOf(Math.min(...scores)));
      const chosen = buildSymbol(segments, symbol.version, symbol.mask).modules;
      expect(firstDifference(symbol.modules, chosen, symbol.size)).toBeNull();
    },
  );

  // Small hand-made patterns, their scores counted by hand rule by rule (N1 + N2 + N3 + N4).
  const light = (width: number) => "0".repeat(width);
  it.each([
    {
      // no runs, blocks or finder cores; 25 of 49 dark is within 5 % of half
      name: "a 7 × 7 checkerboard",
      rows: Array.from({ length: 7 }, (_, r) => (r % 2 ? "0101010" : "1010101")),
      score: 0,
    },
    {
      // 14 runs of 7 (3 + 2 each), 36 blocks, 0 % dark is 10 full steps off half
      name: "a 7 × 7 light square",
      rows: Array(7).fill(light(7)),
      score: 14 * 5 + 36 * 3 + 10 * 10,
    },
    {
      // finder core at the left edge, light on both sides: counted once (40); runs: 10 light rows
      // of 11 (9 each), 5 columns with 10 light (8 each), 6 light columns (9 each); blocks
      // 90 + 3; 5 of 121 dark is 9 full steps off half
      name: "a finder-like row with light on both sides",
      rows: ["10111010000", ...Array(10).fill(light(11))],
      score: 40 + (90 + 40 + 54) + 93 * 3 + 90,
    },
    {
      // the same core with dark modules before and after it scores nothing under the finder rule;
      // runs: 90 in rows, 9 columns × 8 + 2 columns × 9; 90 blocks; 9 of 121 dark is 8 steps off
      name: "a finder-like core without four light modules beside it",
      rows: ["11101110111", ...Array(10).fill(light(11))],
      score: 0 + (90 + 72 + 18) + 90 * 3 + 80,
    },
  ])("scores $name as $score", ({ rows, score }) => {
    const modules = Uint8Array.from(rows.join(""), (ch) => Number(ch));
    expect(penaltyScore(modules, rows.length)).toBe(score);
    expect(plainPenalty(modules, rows.length)).toBe(score);
  });
});
