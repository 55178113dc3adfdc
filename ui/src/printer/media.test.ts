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

/**
 * The rolls as Brother's raster command reference for the QL-800 series gives them (and general
 * QL drivers tabulate them), 300 dpi:
 * the tape width and label length in mm, the print area across in dots, the offset pins before it
 * on the head (its right margin), and for die-cut labels the printable length and the whole
 * label's length in dots. [id, DK code, width, length, print area, right margin, printable, total]
 */
const REFERENCE: [string, string, number, number, number, number, number?, number?][] = [
  ["CONTINUOUS_62_BLACK_RED", "DK-22251", 62, 0, 696, 12],
  ["CONTINUOUS_62", "DK-22205", 62, 0, 696, 12],
  ["CONTINUOUS_62_FILM", "DK-22212", 62, 0, 696, 12],
  ["CONTINUOUS_62_YELLOW_FILM", "DK-22606", 62, 0, 696, 12],
  ["CONTINUOUS_62_CLEAR_FILM", "DK-22113", 62, 0, 696, 12],
  ["CONTINUOUS_62_REMOVABLE", "DK-44205", 62, 0, 696, 12],
  ["CONTINUOUS_62_YELLOW_REMOVABLE", "DK-44605", 62, 0, 696, 12],
  ["CONTINUOUS_54_NON_ADHESIVE", "DK-N55224", 54, 0, 590, 0],
  ["CONTINUOUS_50", "DK-22223", 50, 0, 554, 12],
  ["CONTINUOUS_38", "DK-22225", 38, 0, 413, 12],
  ["CONTINUOUS_29", "DK-22210", 29, 0, 306, 6],
  ["CONTINUOUS_29_FILM", "DK-22211", 29, 0, 306, 6],
  ["CONTINUOUS_12", "DK-22214", 12, 0, 106, 29],
  ["DIE_CUT_62_100", "DK-11202", 62, 100, 696, 12, 1109, 1179],
  ["DIE_CUT_62_29", "DK-11209", 62, 29, 696, 12, 271, 341],
  ["DIE_CUT_52_29", "", 52, 29, 578, 0, 271, 341],
  ["DIE_CUT_38_90", "DK-11208", 38, 90, 413, 12, 991, 1061],
  ["DIE_CUT_29_90", "DK-11201", 29, 90, 306, 6, 991, 1061],
  ["DIE_CUT_23_23", "DK-11221", 23, 23, 202, 42, 202, 272],
  ["DIE_CUT_17_87", "DK-11203", 17, 87, 165, 0, 956, 1026],
  ["DIE_CUT_17_54", "DK-11204", 17, 54, 165, 0, 566, 636],
  ["ROUND_58", "DK-11207", 58, 58, 618, 51, 618, 688],
  ["ROUND_24", "DK-11218", 24, 24, 236, 42, 236, 284],
  ["ROUND_12", "DK-11219", 12, 12, 94, 113, 94, 142],
];

/** The rolls of earlier versions: their ids, names and bytes stay as they were. */
const KEPT = ["CONTINUOUS_62_BLACK_RED", "CONTINUOUS_50", "DIE_CUT_52_29", "DIE_CUT_54_29"];

describe("media table", () => {
  it("keeps the rolls of earlier versions as they were: files saved then load the same roll", () => {
    expect(
      MEDIA_PROFILES.filter((p) => KEPT.includes(p.id)).map((p) => [
        p.id,
        p.label,
        p.widthMm,
        p.lengthMm,
        p.continuous,
      ]),
    ).toEqual([
      ["CONTINUOUS_62_BLACK_RED", "62 mm black/red continuous tape", 62, 0, true],
      ["CONTINUOUS_50", "50 mm continuous tape", 50, 0, true],
      ["DIE_CUT_54_29", "54 x 29 mm die-cut", 54, 29, false],
      ["DIE_CUT_52_29", "52 x 29 mm die-cut", 52, 29, false],
    ]);
    expect(
      MEDIA_ROWS.filter((r) => KEPT.includes(r.id)).map((r) => [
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
      ["DIE_CUT_54_29", false, 602, 59, 341, 271, 35],
      ["DIE_CUT_52_29", false, 578, 142, 341, 271, 35],
    ]);
  });

  it("offers continuous tape first, then die-cut labels, the default roll first", () => {
    const kinds = MEDIA_ROWS.map((r) => r.continuous);
    expect(kinds.indexOf(false)).toBe(kinds.lastIndexOf(true) + 1);
    expect(MEDIA_ROWS[0].id).toBe("CONTINUOUS_62_BLACK_RED");
  });

  it.each(REFERENCE)(
    "%s (%s) is placed by the reference's figures",
    (id, code, width, length, dots, rightMargin, printable, total) => {
      const row = MEDIA_ROWS.find((r) => r.id === id)!;
      expect(row, id).toBeDefined();
      // The rows of earlier versions keep their names; the others name their DK code.
      if (!KEPT.includes(id)) expect(row.name).toContain(`(${code})`);
      expect([row.tapeWidthMm, row.labelLengthMm, row.printWidthDots]).toEqual([
        width,
        length,
        dots,
      ]);
      // Only the black/red roll puts the printer in two-colour mode.
      expect(row.twoColour).toBe(id === "CONTINUOUS_62_BLACK_RED");
      if (row.continuous) {
        // Continuous tape is sent mirrored: the band starts after the offset pins.
        expect([row.leftOffsetDots, row.rasterLines]).toEqual([rightMargin, undefined]);
      } else {
        // Die-cut labels are sent as drawn: the band ends where the offset pins begin.
        expect(row.leftOffsetDots + dots + rightMargin).toBe(720);
        expect([row.imageLines, row.rasterLines]).toEqual([printable, total]);
        expect(row.firstImageLine).toBe((total! - printable!) / 2);
      }
    },
  );

  it("holds every row of the reference and the 54 x 29 mm labels of earlier versions", () => {
    expect(MEDIA_ROWS.map((r) => r.id).sort()).toEqual(
      [...REFERENCE.map(([id]) => id), "DIE_CUT_54_29"].sort(),
    );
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
    ["CONTINUOUS_62", "62 mm continuous (DK-22205)"],
    ["CONTINUOUS_62 ", undefined],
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
