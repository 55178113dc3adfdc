import { describe, expect, it } from "vitest";
import { encodeQrCode, segmentText, type QrMode } from "./index";
import { decodeSymbol, firstDifference, oracleModules } from "./testSupport";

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
