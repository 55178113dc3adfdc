// The encoder's entry points: whole symbols checked against the lean-qr oracle and read back by
// jsQR, then buildSymbol's structure and mask choice over every version.
import { describe, expect, it } from "vitest";
import { buildSymbol, encodeQrCode, segmentText, type QrMode, type QrSegment } from "./index";
import { penaltyScore } from "./penalty";
import { dataCapacityBits } from "./tables";
import {
  decodeSymbol,
  firstDifference,
  oracleModules,
  plainPenalty,
} from "../../testing/qr-oracle";

const digits = (n: number) => "0123456789".repeat(Math.ceil(n / 10)).slice(0, n);
const alphanumeric = (n: number) =>
  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:".repeat(Math.ceil(n / 45)).slice(0, n);
const letters = (n: number) => "abcdefghijklmnopqrstuvwxyz".repeat(Math.ceil(n / 26)).slice(0, n);

interface Case {
  name: string;
  text: string;
  version: number;
  modes?: QrMode[];
}

// Versions follow the level-M capacities: version 1 holds 34 digits, 20 alphanumeric characters
// or 14 bytes; version 9 holds 432 digits or 180 bytes; version 40 holds 5596 / 3391 / 2331.
const fitting: Case[] = [
  { name: "the default bottom text", text: "PN-TBIN A1", version: 1, modes: ["alphanumeric"] },
  { name: "the default batch's first text", text: "PN-T1", version: 1, modes: ["alphanumeric"] },
  { name: "34 digits", text: digits(34), version: 1, modes: ["numeric"] },
  { name: "35 digits", text: digits(35), version: 2, modes: ["numeric"] },
  { name: "20 alphanumeric", text: alphanumeric(20), version: 1, modes: ["alphanumeric"] },
  { name: "21 alphanumeric", text: alphanumeric(21), version: 2, modes: ["alphanumeric"] },
  { name: "14 small letters", text: letters(14), version: 1, modes: ["byte"] },
  { name: "15 small letters", text: letters(15), version: 2, modes: ["byte"] },
  { name: "small letters and a space", text: "hello world", version: 1, modes: ["byte"] },
  { name: "an accented letter", text: "Café é", version: 1, modes: ["byte"] },
  { name: "CJK characters", text: "漢字ラベ", version: 1, modes: ["byte"] },
  { name: "an emoji (surrogate pair)", text: "Box 😀 7", version: 1, modes: ["byte"] },
  {
    name: "a long digit run inside capitals",
    text: "PN-T1234567890123456789-XY",
    version: 2,
    modes: ["alphanumeric", "numeric", "alphanumeric"],
  },
  {
    name: "digits between small letters",
    text: "bin 12345678901234 left",
    version: 2,
    modes: ["byte", "numeric", "byte"],
  },
  { name: "432 digits", text: digits(432), version: 9, modes: ["numeric"] },
  { name: "433 digits", text: digits(433), version: 10, modes: ["numeric"] },
  { name: "180 bytes", text: letters(180), version: 9, modes: ["byte"] },
  { name: "181 bytes", text: letters(181), version: 10, modes: ["byte"] },
  { name: "5596 digits", text: digits(5596), version: 40, modes: ["numeric"] },
  { name: "3391 alphanumeric", text: alphanumeric(3391), version: 40, modes: ["alphanumeric"] },
  { name: "2331 bytes", text: letters(2331), version: 40, modes: ["byte"] },
  { name: "2331 bytes of two-byte letters", text: "é".repeat(1165) + "a", version: 40 },
  { name: "an empty text", text: "", version: 1, modes: [] },
];

describe("encodeQrCode", () => {
  it.each(fitting)("encodes $name in version $version", ({ text, version, modes }) => {
    const symbol = encodeQrCode(text);
    expect(symbol).not.toBeNull();
    if (!symbol) return;
    expect(symbol.version).toBe(version);
    expect(symbol.size).toBe(17 + 4 * version);
    expect(symbol.modules).toHaveLength(symbol.size * symbol.size);

    const segments = segmentText(text, version);
    expect(segments).not.toBeNull();
    if (modes) expect(segments?.map((s) => s.mode)).toEqual(modes);
    const expected = oracleModules(segments ?? [], version, symbol.mask);
    expect(firstDifference(symbol.modules, expected, symbol.size)).toBeNull();

    const decoded = decodeSymbol(symbol);
    expect(decoded?.data).toBe(text);
    expect(decoded?.binaryData).toEqual([...new TextEncoder().encode(text)]);
  });

  it.each([
    { name: "5597 digits", text: digits(5597) },
    { name: "3392 alphanumeric", text: alphanumeric(3392) },
    { name: "2332 bytes", text: letters(2332) },
    { name: "2332 bytes of two-byte letters", text: "é".repeat(1166) },
    { name: "a 100 000-character paste", text: letters(100_000) },
    { name: "a lone high surrogate", text: "PN-T\ud83d" },
    { name: "a lone low surrogate", text: "\ude00PN-T" },
  ])("gives null for $name", ({ text }) => {
    expect(encodeQrCode(text)).toBeNull();
  });
});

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
