// What the preview shows is what prints, on every roll: the preview's dots through the reference
// conversion are the printed stream's dots, black and red, and the printed size and the note say
// how it prints.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { printsRed } from "../../ui/src/printer/media";
import { printBand } from "../../ui/src/printer/print-band";
import { lindraBinary, startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage, type WorkspacePage } from "./rig/page";
import { expectedPrintedRows, printedDots, scanDots } from "./rig/printed";
import { startStandin, standinAvailable } from "./rig/standin";
import { waitUntil } from "./rig/wait";

const inspectBinary = join(process.env.LINDRA_BUILD_DIR ?? dirname(lindraBinary()), "ql-inspect");
const canPrint = standinAvailable() && existsSync(inspectBinary);

// [id, name in the Media list, the roll's printable size in dots]
const MEDIA = [
  ["CONTINUOUS_62_BLACK_RED", "62 mm black/red continuous tape", "696 x 300"],
  ["CONTINUOUS_50", "50 mm continuous tape", "554 x 300"],
  ["DIE_CUT_52_29", "52 x 29 mm die-cut", "578 x 271"],
  ["DIE_CUT_54_29", "54 x 29 mm die-cut", "602 x 271"],
  ["CONTINUOUS_62", "62 mm continuous (DK-22205)", "696 x 300"],
  ["CONTINUOUS_29", "29 mm continuous (DK-22210)", "306 x 300"],
  ["DIE_CUT_29_90", "29 × 90 mm address labels (DK-11201)", "306 x 991"],
] as const;

type Dots = { width: number; height: number; dots: string };

// The colour controls of the elements that can print red: [section, caption].
const COLOURS = [
  ["Top Text", "Colour"],
  ["Bottom Text", "Colour"],
  ["Bottom Text", "Line colour"],
  ["Bottom Text", "Frame colour"],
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

  /** Prints the label on display to a stand-in and gives the bytes it received. */
  async function printDisplayed() {
    const printer = await startStandin("accept");
    try {
      await page.usePrinter(printer.port);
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

  /** The printed rows, checked against the preview's dots through the reference conversion. */
  async function printedAsPreviewed(id: string, name: string) {
    const stream = await printDisplayed();
    const preview = await page.previewDots();
    const band = printBand(id);
    const rows = printedDots(inspectBinary, stream, scratch, name);
    const expected = expectedPrintedRows(preview, {
      ...band,
      rasterLines: band.rasterLines ?? preview.height,
      imageLines: band.imageLines ?? preview.height,
      firstImageLine: band.firstImageLine ?? 0,
    });
    expect(rows).toHaveLength(expected.length);
    const mismatches = rows.flatMap((row, y) => (row === expected[y] ? [] : [`line ${y}`]));
    expect(mismatches).toEqual([]);
    return { rows, preview, band };
  }

  /** Every preview row is a printed row, unscaled, on the roll's band. */
  function expectDotForDot(rows: string[], preview: Dots, band: ReturnType<typeof printBand>) {
    const first = band.firstImageLine ?? 0;
    const start = band.continuous
      ? 719 - band.leftOffsetDots - (band.printWidthDots - 1)
      : band.leftOffsetDots;
    for (let y = 0; y < preview.height; y += 1) {
      const dots = preview.dots.slice(y * preview.width, (y + 1) * preview.width);
      expect(rows[first + y].slice(start, start + preview.width), `line ${y}`).toBe(dots);
    }
  }

  /** Waits until the QR check has run on the settled preview, and gives its warning or null. */
  async function qrWarning() {
    await new Promise((resolve) => setTimeout(resolve, 800));
    return page.textOf(".qr-warning-text");
  }

  it("a first start fits the default roll dot for dot, and its QR code scans with the frame in place", async () => {
    expect(await page.textOf(".preview-header h2")).toBe("696 x 300 dots");
    expect(await page.textOf(".print-note span")).toBeNull();
    expect(await qrWarning()).toBeNull();
    const { rows, preview, band } = await printedAsPreviewed(
      "CONTINUOUS_62_BLACK_RED",
      "first-start",
    );
    expectDotForDot(rows, preview, band);
    // The frame's top edge runs along row 2 and its sides down columns 2 and 693.
    const row2 = preview.dots.slice(2 * preview.width, 3 * preview.width);
    expect(row2.slice(60, 636)).toBe("1".repeat(576));
    for (const y of [100, 150, 200]) {
      expect(preview.dots[y * preview.width + 2], `left side, row ${y}`).toBe("1");
      expect(preview.dots[y * preview.width + 693], `right side, row ${y}`).toBe("1");
    }
    expect(scanDots(rows, scratch, "first-start-qr")).toBe("PN-T1");
  });

  it.each(MEDIA)(
    "%s: choosing the roll prints dot for dot, as previewed, and the code scans",
    async (id, name, size) => {
      await page.click("Printer");
      // Across the tape the roll's printable width; continuous tape keeps the label's length.
      const before = (await page.textOf(".preview-header h2"))!;
      const length = before.replace(/^\d+ x (\d+) dots$/, "$1");
      const fitted = printBand(id).continuous ? `${size.split(" x ")[0]} x ${length}` : size;
      await page.select("Media", name);
      await waitUntil(
        "fitted",
        () => page.textOf(".preview-header h2"),
        (t) => t === `${fitted} dots`,
      );
      expect(await page.textOf(".preview-printed")).toBe(`Prints at ${fitted} dots`);
      expect(await page.textOf(".print-note span")).toBeNull();
      expect(await qrWarning()).toBeNull();
      const { rows, preview, band } = await printedAsPreviewed(id, `${id}-chosen`);
      expectDotForDot(rows, preview, band);
      expect(scanDots(rows, scratch, `${id}-chosen-qr`)).toBe("PN-T1");
    },
  );

  it.each(MEDIA)(
    "%s: the earlier 720 x 300 default prints as previewed, and Use printable area fits it",
    async (id, name, size) => {
      await page.click("Printer");
      await page.select("Media", name);
      // The default design of earlier versions, as a settings file saved by them holds it.
      await page.fill("Label width", "60.96");
      await page.fill("Label height", "25.4");
      await page.click("QR Code");
      await page.fill("X dots", "523");
      await page.fill("Y dots", "0");
      await page.fill("Size dots", "197");
      await page.click("Bottom Text");
      await page.fill("Line width", "677");
      await waitUntil(
        "earlier design",
        () => page.textOf(".preview-header h2"),
        (t) => t === "720 x 300 dots",
      );
      await printedAsPreviewed(id, `${id}-earlier`);
      expect(await page.textOf(".print-note span")).toMatch(
        new RegExp(`^Printed at ${size} dots on `),
      );

      await page.click("Use printable area");
      await waitUntil(
        "fitted",
        () => page.textOf(".preview-header h2"),
        (t) => t === `${size} dots`,
      );
      expect(await page.textOf(".print-note span")).toBeNull();
      expect(await qrWarning()).toBeNull();
      const { rows, preview, band } = await printedAsPreviewed(id, `${id}-fitted`);
      expectDotForDot(rows, preview, band);
      expect(scanDots(rows, scratch, `${id}-fitted-qr`)).toBe("PN-T1");
    },
  );

  it("a 52 x 29 mm design: Use printable area and the roll's own fit leave no warning and a code that scans", async () => {
    // From a first start: the user sets the label to 52 x 29 mm on the 62 mm roll.
    await lindra.stop();
    lindra = await startLindra();
    page = workspacePage(lindra.session);
    await waitUntil("status", page.status, (s) => s === "Ready");
    const sized = async (width: string) => {
      await page.click("Printer");
      await page.fill("Label width", "52");
      await page.fill("Label height", "29");
      await waitUntil(
        "52 x 29 mm",
        () => page.textOf(".preview-header h2"),
        (t) => t === "614 x 343 dots",
      );
      expect(await page.textOf(".print-note span")).toMatch(
        new RegExp(`^Printed at ${width} dots on `),
      );
    };
    const fittedAndScanning = async (id: string, size: string, name: string) => {
      await waitUntil(
        "fitted",
        () => page.textOf(".preview-header h2"),
        (t) => t === `${size} dots`,
      );
      expect(await page.textOf(".print-note span")).toBeNull();
      expect(await qrWarning()).toBeNull();
      const { rows, preview, band } = await printedAsPreviewed(id, name);
      expectDotForDot(rows, preview, band);
      expect(scanDots(rows, scratch, `${name}-qr`)).toBe("PN-T1");
    };
    await sized("696 x 343");
    await page.click("Use printable area");
    await fittedAndScanning("CONTINUOUS_62_BLACK_RED", "696 x 343", "52x29-on-62");

    await page.select("Media", "52 x 29 mm die-cut");
    await fittedAndScanning("DIE_CUT_52_29", "578 x 271", "52x29-chosen");

    await sized("578 x 271");
    await page.click("Use printable area");
    await fittedAndScanning("DIE_CUT_52_29", "578 x 271", "52x29-fitted");
    expect([await page.fieldValue("Label width"), await page.fieldValue("Label height")]).toEqual([
      "48.9",
      "22.94",
    ]);
  });

  it("with the texts, the divider and the frame red, each roll prints both colours as previewed: red on the black/red roll, black elsewhere", async () => {
    for (const [section, caption] of COLOURS) {
      await page.click(section);
      await page.pickColour(caption, "Red");
    }
    for (const [id, name] of MEDIA) {
      await page.click("Printer");
      await page.select("Media", name);
      expect(await qrWarning(), id).toBeNull();
      const { rows } = await printedAsPreviewed(id, `${id}-red`);
      const dots = rows.join("");
      const red = dots.split("2").length - 1;
      const black = dots.split("1").length - 1;
      // The QR code is black on every roll; the rest is red where the roll prints red.
      expect(black, id).toBeGreaterThan(3000);
      if (printsRed(id)) expect(red, id).toBeGreaterThan(3000);
      else expect(red, id).toBe(0);
      expect(scanDots(rows, scratch, `${id}-red-qr`), id).toBe("PN-T1");
      for (const [section, caption] of COLOURS) {
        await page.click(section);
        expect(await page.colourNote(caption), `${id} ${caption}`).toBe(
          printsRed(id) ? null : "prints black on this roll",
        );
      }
      console.log(`${id}: ${red} red and ${black} black dots`);
    }
  });
});
