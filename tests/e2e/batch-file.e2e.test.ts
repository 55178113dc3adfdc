// Batch rows from a CSV file chosen in the real program's file button, printed as a batch to the
// loopback stand-in: each printed label carries its row.
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { lindraBinary, startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { expectedBandRows, printedDots, scanDots } from "./rig/printed";
import { startStandin, standinAvailable, type Standin } from "./rig/standin";
import { waitUntil } from "./rig/wait";

const inspectBinary = join(process.env.LINDRA_BUILD_DIR ?? dirname(lindraBinary()), "ql-inspect");
const canPrint = standinAvailable() && existsSync(inspectBinary);

// A spreadsheet's export: a header, a quoted comma, a line break and a quote inside quotes.
const CSV = 'Item,Bin\r\n"Bolt, M4",A-01\r\n"Washer\r\n8 mm",A-02\r\n"Nut ""M6""",A-03\r\n';
const ROWS = [
  ["Bolt, M4", "A-01"],
  ["Washer 8 mm", "A-02"],
  ['Nut "M6"', "A-03"],
];

describe.runIf(canPrint)("batch rows from a chosen CSV file", () => {
  let lindra: RunningLindra;
  let printer: Standin;
  const scratch = mkdtempSync(join(tmpdir(), "lindra-batch-file-"));

  beforeAll(async () => {
    printer = await startStandin("accept");
    lindra = await startLindra();
  });

  afterAll(async () => {
    await lindra?.stop();
    await printer?.stop();
    rmSync(scratch, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  });

  it("fills the rows from the file and prints one label per row", async () => {
    const page = workspacePage(lindra.session);
    await waitUntil("ready", page.status, (s) => s === "Ready");
    await page.usePrinter(printer.port);
    await page.click("Batch");
    await lindra.session.execute(
      `[...document.querySelectorAll(".toggle-row")]
         .find((t) => t.textContent === "First row is a header").querySelector("input").click();`,
    );
    const file = join(scratch, "parts.csv");
    writeFileSync(file, "\uFEFF" + CSV);
    const input = await lindra.session.findElement(".batch-fill input[type=file]");
    await lindra.session.sendKeys(input, file);
    const message = () =>
      lindra.session.execute<string>(
        "return document.querySelector('.batch-fill-message')?.textContent ?? ''",
      );
    await waitUntil("file loaded", message, (m) => m !== "");
    expect(await message()).toBe("Filled 3 rows from parts.csv.");
    const area = (caption: string) =>
      lindra.session.execute<string>(
        `return [...document.querySelectorAll(".field")]
           .find((f) => f.querySelector("span").textContent === arguments[0])
           .querySelector("textarea").value`,
        [caption],
      );
    expect(await area("Top text rows")).toBe(ROWS.map(([top]) => top).join("\n"));
    expect(await area("Bottom text rows")).toBe(ROWS.map(([, bottom]) => bottom).join("\n"));

    await page.click("Print All Loaded");
    await waitUntil("batch printed", page.status, (s) => s === "Batch complete: sent 3 labels.");
    await waitUntil("recorded", printer.closed, (c) => c.length === 3);

    for (const [k, [, bottom]] of ROWS.entries()) {
      // The preview shows row k + 1 after k presses of Next; its dots are what was printed.
      const preview = await page.previewDots();
      const rows = printedDots(inspectBinary, printer.received(k + 1), scratch, `row${k}`);
      expect(rows).toEqual(expectedBandRows(preview));
      expect(scanDots(rows, scratch, `row${k}`)).toBe(`PN-T${bottom}`);
      await page.click("Next");
    }
  });
});
