// The printer speaks: the real program reads the virtual QL-820NWB's status over SNMP around each
// print, refuses what the printer cannot print before a byte is sent, stops a batch where the
// printer stops, and prints as before when no status comes.
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage, type WorkspacePage } from "./rig/page";
import { startStandin, standinAvailable } from "./rig/standin";
import { waitUntil } from "./rig/wait";
import { hasDesktopTools } from "./rig/x11";

const LABEL_BYTES = 56243;

const statusIs = (page: WorkspacePage, expected: string | RegExp, timeoutMs = 15000) =>
  waitUntil(
    "status",
    page.status,
    (s) => (typeof expected === "string" ? s === expected : expected.test(s)),
    timeoutMs,
  );

const sent = (port: number) => `Print data sent to 127.0.0.1:${port} (${LABEL_BYTES} bytes)`;

describe.runIf(standinAvailable() && hasDesktopTools)("the printer's status", () => {
  let lindra: RunningLindra;
  let page: WorkspacePage;
  beforeAll(async () => {
    lindra = await startLindra();
    page = workspacePage(lindra.session);
  });
  afterAll(async () => {
    await lindra?.stop();
  });

  it("Test Connection shows the model and the loaded roll", async () => {
    const printer = await startStandin("accept", ["roll=54x29"]);
    try {
      await page.usePrinter(printer.port, printer.snmpPort);
      await page.click("Test Connection");
      await statusIs(
        page,
        `Connection OK: 127.0.0.1:${printer.port}. QL-820NWB, 54 x 29 mm die-cut labels: ready.`,
      );
      expect(await page.textOf(".printer-status")).toMatch(
        /^Printer status \(127\.0\.0\.1, .+\): QL-820NWB, 54 x 29 mm die-cut labels: ready\.$/,
      );
    } finally {
      await printer.stop();
    }
  });

  it("a wrong roll is refused before a byte is sent, and Use the loaded roll then prints", async () => {
    const printer = await startStandin("accept", ["roll=50"]);
    try {
      await page.usePrinter(printer.port, printer.snmpPort);
      await page.select("Media", "62 mm black/red continuous tape");
      await page.click("Print Displayed");
      await statusIs(
        page,
        "Not printed: the printer has 50 mm continuous tape loaded; the label is set up for 62 mm black/red continuous tape.",
      );
      expect(printer.closed()).toEqual([]);

      await page.click("Use the loaded roll");
      await statusIs(page, "Media set to 50 mm continuous tape, the loaded roll.");
      await page.click("Print Displayed");
      await statusIs(
        page,
        new RegExp(`^Print data sent to 127\\.0\\.0\\.1:${printer.port} \\(\\d+ bytes\\)$`),
      );
      expect(printer.jobs()).toEqual([{ index: 1, printed: true, why: "" }]);
    } finally {
      await page.select("Media", "62 mm black/red continuous tape");
      await printer.stop();
    }
  });

  it("an open cover refuses the print in the printer's words", async () => {
    const printer = await startStandin("accept", ["cover=open"]);
    try {
      await page.usePrinter(printer.port, printer.snmpPort);
      await page.click("Print Displayed");
      await statusIs(page, "Not printed: the printer reports cover open.");
      expect(printer.closed()).toEqual([]);
    } finally {
      await printer.stop();
    }
  });

  it("a roll that runs out after label 3 of 5 stops the batch there; Resume prints 4 and 5", async () => {
    const printer = await startStandin("accept", ["end-after=3"]);
    try {
      await page.usePrinter(printer.port, printer.snmpPort);
      await page.click("Batch");
      await page.fill("Top text rows", "A\nB\nC\nD\nE");
      await page.fill("Bottom text rows", "1\n2\n3\n4\n5");
      await page.click("Print All Loaded");
      await statusIs(
        page,
        "Batch print failed at label 4 of 5 (3 sent): the printer reports end of media. " +
          "Resume from label 4 is in the Batch section.",
        30000,
      );
      expect(printer.jobs().map((job) => job.printed)).toEqual([true, true, true, false]);

      await printer.set("roll=62");
      await page.click("Resume from label 4");
      await statusIs(page, "Batch complete: sent labels 4 to 5.", 30000);
      // Each label printed once: the fourth job printed nothing and was sent again.
      expect(printer.jobs().filter((job) => job.printed)).toHaveLength(5);
    } finally {
      await page.fill("Top text rows", "");
      await page.fill("Bottom text rows", "");
      await printer.stop();
    }
  });

  it("without SNMP prints as before, and the second print does not wait for the status again", async () => {
    const printer = await startStandin("accept", ["snmp=none"]);
    try {
      await page.usePrinter(printer.port, printer.snmpPort);
      await page.click("Print Displayed");
      await statusIs(page, sent(printer.port));
      // A v2c try and a v1 try, both unanswered.
      expect(printer.snmpRequests()).toBe(2);
      await page.click("Print Displayed");
      await waitUntil(
        "a second print",
        () => Promise.resolve(printer.closed().length),
        (n) => n === 2,
      );
      await statusIs(page, sent(printer.port));
      expect(printer.snmpRequests()).toBe(2);
      expect(printer.closed().map((c) => c.bytes)).toEqual([LABEL_BYTES, LABEL_BYTES]);
    } finally {
      await printer.stop();
    }
  });
});
