// What the preview shows is what prints, on every roll: the preview's dots through the reference
// conversion are the printed stream's dots, and the printed size and the note say how it prints.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { printBand } from "../../ui/src/printer/print-band";
import { lindraBinary, startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage, type WorkspacePage } from "./rig/page";
import { expectedPrintedRows, printedDots, scanDots } from "./rig/printed";
import { startStandin, standinAvailable } from "./rig/standin";
import { waitUntil } from "./rig/wait";

const inspectBinary = join(process.env.LINDRA_BUILD_DIR ?? dirname(lindraBinary()), "ql-inspect");
const canPrint = standinAvailable() && existsSync(inspectBinary);

const MEDIA = [
  ["CONTINUOUS_62_BLACK_RED", "62 mm black/red continuous tape", "696 x 300"],
  ["CONTINUOUS_50", "50 mm continuous tape", "554 x 300"],
  ["DIE_CUT_52_29", "52 x 29 mm die-cut", "578 x 271"],
  ["DIE_CUT_54_29", "54 x 29 mm die-cut", "602 x 271"],
] as const;

describe.runIf(canPrint)("the preview on every roll against the printed stream", () => {
  let lindra: RunningLindra;
  let page: WorkspacePage;
  const scratch = mkdtempSync(join(tmpdir(), "lindra-media-"));

  beforeAll(async () => {
    lindra = await startLindra();
    page = workspacePage(lindra.session);
    await waitUntil("status", page.status, (s) => s === "Ready");
  });

  afterAll(async () => {
    await lindra?.stop();
    rmSync(scratch, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  });

  async function printOn(label: string) {
    const printer = await startStandin("accept");
    try {
      await page.usePrinter(printer.port);
      await page.select("Media", label);
      await page.click("Print Displayed");
      await waitUntil("sent", page.status, (s) => s.startsWith("Print data sent to "));
      await waitUntil(
        "recorded",
        () => printer.closed(),
        (c) => c.length === 1,
      );
      return printer.received(1);
    } finally {
      await printer.stop();
    }
  }

  it.each(MEDIA)(
    "%s: the preview's dots are the printed dots, at the size it says",
    async (id, label, size) => {
      const stream = await printOn(label);
      const preview = await page.previewDots();
      const band = printBand(id);
      const rows = printedDots(inspectBinary, stream, scratch, id);
      const expected = expectedPrintedRows(preview, {
        ...band,
        rasterLines: band.rasterLines ?? preview.height,
        imageLines: band.imageLines ?? preview.height,
        firstImageLine: band.firstImageLine ?? 0,
      });
      expect(rows).toHaveLength(expected.length);
      const mismatches = rows.flatMap((row, y) => (row === expected[y] ? [] : [`line ${y}`]));
      expect(mismatches).toEqual([]);
      // The size the page states is the printed label's: its lines and its band.
      expect(await page.textOf(".preview-printed")).toBe(`Prints at ${size} dots`);
      const [width, height] = size.split(" x ").map(Number);
      expect(band.printWidthDots).toBe(width);
      expect(rows.slice(band.firstImageLine ?? 0, (band.firstImageLine ?? 0) + height).length).toBe(
        height,
      );
      // The design's proportions change on every roll at 720 x 300: the note says how.
      expect(await page.textOf(".print-note span")).toMatch(
        new RegExp(`^Printed at ${size} dots on `),
      );
      console.log(
        `${id}: preview ${preview.width} x ${preview.height}, printed ${size}, ${await page.textOf(".print-note span")}`,
      );
    },
  );

  it.each(MEDIA)(
    "%s: after the note's action the label prints dot for dot and its QR code scans",
    async (id, label, size) => {
      await page.click("Printer");
      await page.select("Media", label);
      await page.click("Use printable area");
      await waitUntil(
        "fitted",
        () => page.textOf(".preview-header h2"),
        (t) => t === `${size} dots`,
      );
      expect(await page.textOf(".print-note span")).toBeNull();
      // The design is narrower now: the code moves back onto it, flush with its right edge.
      const [width] = size.split(" x ").map(Number);
      await page.click("QR Code");
      await page.fill("X dots", String(width - 197));
      const stream = await printOn(label);
      const preview = await page.previewDots();
      expect(`${preview.width} x ${preview.height}`).toBe(size);
      const band = printBand(id);
      const first = band.firstImageLine ?? 0;
      const rows = printedDots(inspectBinary, stream, scratch, `${id}-fitted`);
      // Dot for dot: every preview row is a printed row, shifted onto its band.
      for (let y = 0; y < preview.height; y += 1) {
        const dots = preview.dots.slice(y * preview.width, (y + 1) * preview.width);
        const printed = rows[first + y];
        const start = band.continuous
          ? 719 - band.leftOffsetDots - (band.printWidthDots - 1)
          : band.leftOffsetDots;
        expect(printed.slice(start, start + preview.width), `line ${y}`).toBe(dots);
      }
      expect(scanDots(rows, scratch, `${id}-qr`)).toBe("PN-T1");
      // Back to the design of the start for the next roll.
      await page.click("QR Code");
      await page.fill("X dots", "523");
      await page.click("Printer");
      await page.fill("Label width", "2.4");
      await page.fill("Label height", "1");
    },
  );
});
