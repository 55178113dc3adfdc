// The QR warning against a real scanner: on a table of cases (the code at and past the label's
// edge, lines of several thicknesses through it, modules around 3 dots, dense codes, every roll),
// the check warns exactly when zbarimg cannot read the printed dots.
import { describe, expect, test } from "vitest";
import { renderLabel } from "../../render";
import { printBand, printedSize } from "../../printer/print-band";
import { printsDot, sourceColumn, sourceRow } from "../../printer/printed-dots";
import { prepareLabel, type LabelSettings } from "../../settings";
import { withEarlierDesign } from "../../testing/earlier-design";
import { scanWithZbar, type GreyImage } from "../../testing/zbar";
import { createQrChecker, qrWarningText } from "./qr-readability";

/** The label's dots as the printer prints them on its roll (rows and columns picked, not averaged). */
function printedImage(canvas: HTMLCanvasElement, label: LabelSettings): GreyImage {
  const size = printedSize(label);
  const { width: w, height: h } = canvas;
  const rgba = canvas.getContext("2d")!.getImageData(0, 0, w, h).data;
  const W = size.width;
  const L = size.height;
  const grey = new Uint8Array(W * L).fill(255);
  for (let k = 0; k < L; k += 1) {
    const row = sourceRow(k, h, L);
    for (let j = 0; j < W; j += 1) {
      if (printsDot(rgba, (row * w + sourceColumn(j, w, W)) * 4)) grey[k * W + j] = 0;
    }
  }
  return { width: W, height: L, grey };
}

type Change = Partial<LabelSettings> & { divider?: { y: number; thickness: number } };

function labelWith(change: Change): LabelSettings {
  const settings = { ...withEarlierDesign(), ...change };
  if (change.divider)
    settings.dividerLine = { ...settings.dividerLine, x: 0, width: 720, ...change.divider };
  // One short batch pair keeps the code's text fixed: "PN-T1".
  settings.batchTopRows = "Item";
  settings.batchBottomRows = change.bottomPrefix === undefined ? "1" : "";
  return prepareLabel({
    ...settings,
    topText: { ...settings.topText, text: "Item" },
    bottomText: { ...settings.bottomText, text: settings.batchBottomRows },
  });
}

const LONG = "https://stock.example.com/bins/aisle-4/shelf-";

// [name, change]
const CASES: [string, Change][] = [
  ["default place", {}],
  ["x 524: one dot past the edge", { qrX: 524 }],
  ["x 527: four dots past", { qrX: 527 }],
  ["x 530: seven dots past", { qrX: 530 }],
  ["x 533: ten dots past", { qrX: 533 }],
  ["x 538: fifteen dots past", { qrX: 538 }],
  ["x 560: thirty-seven dots past", { qrX: 560 }],
  ["y 104: one dot below the edge", { qrY: 104 }],
  ["y 110: seven dots below", { qrY: 110 }],
  ["x 720: wholly off", { qrX: 720 }],
  ["line y 100, 3 dots", { divider: { y: 100, thickness: 3 } }],
  ["line y 100, 8 dots", { divider: { y: 100, thickness: 8 } }],
  ["line y 100, 12 dots", { divider: { y: 100, thickness: 12 } }],
  ["line y 100, 20 dots", { divider: { y: 100, thickness: 20 } }],
  ["line y 100, 30 dots", { divider: { y: 100, thickness: 30 } }],
  ["line y 20, 8 dots (finder patterns)", { divider: { y: 20, thickness: 8 } }],
  ["line y 20, 20 dots (finder patterns)", { divider: { y: 20, thickness: 20 } }],
  ["line y 20, 160 dots", { divider: { y: 20, thickness: 160 } }],
  ["long text, 80 dots (2.4-dot modules)", { bottomPrefix: LONG, qrSize: 80, qrX: 600 }],
  ["long text, 97 dots (2.94-dot modules)", { bottomPrefix: LONG, qrSize: 97, qrX: 600 }],
  ["long text, 99 dots (3.0-dot modules)", { bottomPrefix: LONG, qrSize: 99, qrX: 600 }],
  ["long text, 105 dots (3.2-dot modules)", { bottomPrefix: LONG, qrSize: 105, qrX: 600 }],
  ["long text, 140 dots", { bottomPrefix: LONG, qrSize: 140, qrX: 560 }],
  ["dense: 200 characters in 197 dots", { bottomPrefix: "X".repeat(120) + LONG, qrX: 523 }],
  [
    "dense: 200 characters in 297 dots",
    { bottomPrefix: "X".repeat(120) + LONG, qrX: 423, designHeightInches: 1 },
  ],
];
const MEDIA = ["CONTINUOUS_62_BLACK_RED", "CONTINUOUS_50", "DIE_CUT_52_29", "DIE_CUT_54_29"];

/**
 * Where the check and zbarimg still disagree. The check finds the finder patterns where zbar does
 * (the same centres to a quarter of a dot) and reads the modules on a grid through them; zbar then
 * refits its grid to the finders' edges, which moves it by a few tenths of a dot. In these cases a
 * row of module middles lies that close to a line's edge, so the refit changes zbar's count of
 * wrong codewords, and zbar's own answer changes when the same design moves by one dot (see the
 * test below). Both codes have the frame across them, so the page still advises that they may
 * not scan.
 */
const KNOWN_DISAGREEMENTS = [
  "50 mm tape | line y 100, 8 dots | zbar fails | crowded",
  "54 x 29 mm labels | line y 20, 8 dots (finder patterns) | zbar fails | crowded",
];

/** [media, a known disagreement, the same design one dot away] */
const ONE_DOT_AWAY: [string, Change, Change][] = [
  [
    "CONTINUOUS_50",
    { divider: { y: 100, thickness: 8 } },
    { qrX: 522, divider: { y: 100, thickness: 8 } },
  ],
  [
    "DIE_CUT_54_29",
    { divider: { y: 20, thickness: 8 } },
    { qrX: 522, divider: { y: 20, thickness: 8 } },
  ],
];

async function zbarReads(label: LabelSettings): Promise<boolean> {
  const canvas = document.createElement("canvas");
  renderLabel(canvas, label);
  return (await scanWithZbar(printedImage(canvas, label))).split("\n").includes(label.qrText);
}

describe("the QR warning against zbarimg on the printed dots", () => {
  const rows: { row: string; agrees: boolean }[] = [];
  test.each(
    MEDIA.flatMap((media) => CASES.map(([name, change]) => [media, name, change] as const)),
  )("%s: %s", async (media, name, change) => {
    const label = labelWith({ ...change, media });
    const canvas = document.createElement("canvas");
    renderLabel(canvas, label);
    const verdict = createQrChecker()(canvas.getContext("2d")!, label);
    const read = await zbarReads(label);
    // Advice on module size or on the white around the code is not a claim that it fails to scan.
    const saysItFails = !["readable", "none", "too-dense", "crowded"].includes(verdict.kind);
    rows.push({
      row: `${printBand(media).name} | ${name} | zbar ${read ? "reads" : "fails"} | ${verdict.kind}`,
      agrees: saysItFails !== read,
    });
  });

  test("agrees on every case but the known borderline ones; the table is printed", () => {
    console.log(rows.map((r) => r.row).join("\n"));
    expect(rows).toHaveLength(MEDIA.length * CASES.length);
    expect(rows.filter((r) => !r.agrees).map((r) => r.row)).toEqual(KNOWN_DISAGREEMENTS);
    // The cases users met on 62 mm tape: no false alarm (the earlier design's frame runs across
    // the code's top, which the page advises about, but it does not say the code fails).
    for (const name of ["x 524", "x 527", "line y 100, 8 dots"]) {
      const row = rows.find((r) => r.row.startsWith(`62 mm tape | ${name}`))!;
      expect(row.row).toMatch(/zbar reads \| (readable|crowded)$/);
    }
  });
});

describe("module sizes in the warning", () => {
  test.each([
    [2.95, "2.95"],
    [2.999, "2.99"],
    [2.4, "2.4"],
    [2.34, "2.3"],
  ])("%d dots are said as %s, never as the limit", (moduleDots, shown) => {
    expect(qrWarningText({ kind: "too-dense", moduleDots })).toBe(
      `The QR code's modules print ${shown} dots wide, smaller than the 3 dots the printer prints reliably. Make it larger or its text shorter.`,
    );
  });
});

describe("the disagreements left are where zbar itself is on an edge", () => {
  test.each(ONE_DOT_AWAY)("%s: %j reads otherwise at %j", async (media, change, moved) => {
    const here = await zbarReads(labelWith({ ...change, media }));
    const there = await zbarReads(labelWith({ ...moved, media }));
    expect(there).toBe(!here);
  });
});
