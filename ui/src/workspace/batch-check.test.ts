// What a batch asks before it prints: the labels and tape above 50, row areas of unequal length.
import { describe, expect, test } from "vitest";
import { defaultSettings, type LabelSettings } from "../settings";
import { batchQuestion, tapeText, unequalRows, unequalRowsText } from "./batch-check";

const rows = (count: number, name = "r") =>
  Array.from({ length: count }, (_, i) => `${name}${i + 1}`).join("\n");

function batch(top: number, bottom: number, change: (s: LabelSettings) => void = () => {}) {
  const settings = { ...defaultSettings(), batchTopRows: rows(top), batchBottomRows: rows(bottom) };
  change(settings);
  return settings;
}

describe("tape a batch takes", () => {
  test.each<[string, (s: LabelSettings) => void, number, string]>([
    // 300 lines and 2 x 35 margin lines a label: 370 / 300 inch = 31.3 mm.
    ["62 mm tape, 1 in labels", () => {}, 120, "about 3.8 m of 62 mm tape"],
    ["no margin", (s) => (s.continuousFeedMarginDots = 0), 120, "about 3.0 m of 62 mm tape"],
    ["a few labels", () => {}, 2, "less than 0.1 m"],
    ["die-cut", (s) => (s.media = "DIE_CUT_52_29"), 80, "80 labels of the 52 x 29 mm labels roll"],
  ])("%s", (_name, change, count, expected) => {
    expect(tapeText(batch(1, 1, change), count)).toContain(expected);
  });
});

describe("question before a batch", () => {
  test("50 equal rows start at once; 51 ask with the count and the tape", () => {
    expect(batchQuestion(batch(50, 50), 50)).toBeUndefined();
    expect(batchQuestion(batch(51, 51), 51)).toEqual({
      title: "Print 51 labels?",
      lines: ["This prints 51 labels: about 1.6 m of 62 mm tape."],
      confirm: "Print 51 Labels",
    });
  });

  test("unequal areas are flagged with their counts, however short the batch", () => {
    expect(unequalRows(batch(3, 5))).toEqual({ top: 3, bottom: 5 });
    expect(unequalRows(batch(4, 4))).toBeUndefined();
    // One empty area is a batch of one column, not a mistake.
    expect(unequalRows(batch(4, 0))).toBeUndefined();
    expect(unequalRowsText({ top: 3, bottom: 5 })).toBe(
      "Top text rows has 3 rows, Bottom text rows 5 rows: labels 4 to 5 get an empty top text beside the bottom rows.",
    );
    expect(unequalRowsText({ top: 2, bottom: 1 })).toBe(
      "Top text rows has 2 rows, Bottom text rows 1 row: label 2 gets an empty bottom text beside the top rows.",
    );
    expect(batchQuestion(batch(3, 5), 5)).toEqual({
      title: "Print rows of different lengths?",
      lines: [unequalRowsText({ top: 3, bottom: 5 })],
      confirm: "Print 5 Labels",
    });
  });
});
