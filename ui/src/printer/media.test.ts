// The media rows as the interface reads them from the printer model: the rolls offered, their
// bands on the head (the host's own table test checks the same file), and the row of unknown ids.
import { describe, expect, it } from "vitest";
import {
  findMediaProfile,
  MEDIA_PROFILES,
  MEDIA_ROWS,
  printedMediaRow,
  printsContinuous,
  UNKNOWN_MEDIA_ROW,
} from "./media";

describe("media table", () => {
  it("holds the four rolls in order", () => {
    expect(MEDIA_PROFILES.map((p) => [p.id, p.label, p.widthMm, p.lengthMm, p.continuous])).toEqual(
      [
        ["CONTINUOUS_62_BLACK_RED", "62 mm black/red continuous tape", 62, 0, true],
        ["CONTINUOUS_50", "50 mm continuous tape", 50, 0, true],
        ["DIE_CUT_52_29", "52 x 29 mm die-cut", 52, 29, false],
        ["DIE_CUT_54_29", "54 x 29 mm die-cut", 54, 29, false],
      ],
    );
  });

  it("places each roll on the head as the host prints it", () => {
    expect(
      MEDIA_ROWS.map((r) => [
        r.id,
        r.twoColour,
        r.printWidthDots,
        r.leftOffsetDots,
        r.rasterLines,
        r.imageLines,
        r.firstImageLine,
      ]),
    ).toEqual([
      ["CONTINUOUS_62_BLACK_RED", true, 696, 12, undefined, undefined, undefined],
      ["CONTINUOUS_50", false, 554, 12, undefined, undefined, undefined],
      ["DIE_CUT_52_29", false, 578, 142, 341, 271, 35],
      ["DIE_CUT_54_29", false, 602, 59, 341, 271, 35],
    ]);
  });

  it("keeps every row whole: a band on the 720-dot head, die-cut lines inside the label", () => {
    expect(new Set(MEDIA_ROWS.map((r) => r.id)).size).toBe(MEDIA_ROWS.length);
    for (const row of MEDIA_ROWS) {
      expect(row.leftOffsetDots + row.printWidthDots, row.id).toBeLessThanOrEqual(720);
      expect(row.name && row.printedOn, row.id).toBeTruthy();
      if (row.continuous) {
        expect([row.labelLengthMm, row.rasterLines], row.id).toEqual([0, undefined]);
      } else {
        expect(row.firstImageLine! + row.imageLines!, row.id).toBeLessThanOrEqual(row.rasterLines!);
      }
    }
  });

  it.each([
    ["DIE_CUT_54_29", "54 x 29 mm die-cut"],
    ["die_cut_54_29", undefined],
    ["CONTINUOUS_62", undefined],
    ["", undefined],
  ])("finds %j exactly", (id, label) => {
    expect(findMediaProfile(id)?.label).toBe(label);
  });

  it.each([
    ["CONTINUOUS_50", true, "CONTINUOUS_50"],
    ["DIE_CUT_52_29", false, "DIE_CUT_52_29"],
    ["continuous_50", true, "CONTINUOUS_62_BLACK_RED"],
    [undefined, true, "CONTINUOUS_62_BLACK_RED"],
  ])("%j prints continuous: %j, on the row of %s", (id, continuous, row) => {
    expect(printsContinuous(id)).toBe(continuous);
    expect(printedMediaRow(id).id).toBe(row);
  });

  it("prints unknown ids on the 62 mm black/red roll", () => {
    expect(UNKNOWN_MEDIA_ROW.id).toBe("CONTINUOUS_62_BLACK_RED");
  });
});
