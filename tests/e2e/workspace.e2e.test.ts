// The workspace in the real program: the settings file across restarts, printing to the loopback
// printer stand-in (bytes, printed dots, QR code), the batch and the connection test.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { DEFAULT_FILE_LINES } from "../../ui/src/testing/default-settings-file";
import { lindraBinary, makeRunDirectories, startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { expectedBandRows, printedDots as inspectDots, scanDots as scanRows } from "./rig/printed";
import { freeLoopbackPort } from "./rig/processes";
import { startStandin, standinAvailable, type Standin } from "./rig/standin";
import { waitUntil } from "./rig/wait";

const inspectBinary = join(process.env.LINDRA_BUILD_DIR ?? dirname(lindraBinary()), "ql-inspect");
const canPrint = standinAvailable() && existsSync(inspectBinary);

const statusIs = (
  page: ReturnType<typeof workspacePage>,
  expected: string | RegExp | ((status: string) => boolean),
) =>
  waitUntil("status", page.status, (s) =>
    typeof expected === "string"
      ? s === expected
      : typeof expected === "function"
        ? expected(s)
        : expected.test(s),
  );

describe("settings file across restarts", () => {
  const dirs = makeRunDirectories();
  const settingsFile = join(dirs.config, "com.varnel.ql820", "config.properties");
  const readSettings = () => (existsSync(settingsFile) ? readFileSync(settingsFile, "utf8") : "");

  // The web process may still be flushing its caches for a moment after the window closed.
  afterAll(() =>
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }),
  );

  it("first start writes the default file, saves an edit at once, and a restart shows it", async () => {
    let lindra: RunningLindra = await startLindra(dirs);
    try {
      const text = await waitUntil("default file", readSettings, (t) => t.endsWith("\n"));
      expect(text.slice(0, -1).split("\n")).toEqual(DEFAULT_FILE_LINES);
      const page = workspacePage(lindra.session);
      expect(await page.status()).toBe("Ready");

      await page.fill("Printer IP", "127.0.0.9");
      const editedAt = Date.now();
      await waitUntil("saved edit", readSettings, (t) => t.includes("printerIp=127.0.0.9\n"));
      const savedAfterMs = Date.now() - editedAt;
      console.log(
        `edit reached config.properties after ${savedAfterMs} ms (autosave delay 150 ms)`,
      );
      expect(await lindra.close()).toBe(0);
      await lindra.stop();

      lindra = await startLindra(dirs);
      const again = workspacePage(lindra.session);
      await statusIs(again, "Loaded settings from config.properties");
      expect(await again.pill()).toBe("127.0.0.9:9100");
    } finally {
      await lindra.stop();
    }
  });
});

describe("a settings file saved by an older Windows editor", () => {
  const dirs = makeRunDirectories();
  const settingsFile = join(dirs.config, "com.varnel.ql820", "config.properties");
  afterAll(() =>
    rmSync(dirs.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 }),
  );

  it("is read as Windows-1252 with every value, said so, and kept as .bak before the first save", async () => {
    // One Windows-1252 byte (é) in an otherwise good file, and the euro sign's byte.
    const original = Buffer.from(
      "printerIp=127.0.0.44\ntopText.text=Caf\xe9\nbottomPrefix=\x80-\n",
      "latin1",
    );
    mkdirSync(dirname(settingsFile), { recursive: true });
    writeFileSync(settingsFile, original);
    const lindra = await startLindra(dirs);
    try {
      const page = workspacePage(lindra.session);
      const loaded =
        "Loaded settings from config.properties (read as Windows-1252: the file is not UTF-8)";
      const kept = `Saved config.properties as UTF-8; kept the Windows-1252 original as ${settingsFile}.bak`;
      // The save that follows the load keeps the original first; the status says both in turn.
      await statusIs(page, (s: string) => s === loaded || s === kept);
      await statusIs(page, kept);
      expect(await page.pill()).toBe("127.0.0.44:9100");
      await page.click("Top Text");
      expect(await page.fieldValue("Text")).toBe("Caf\u00e9");
      await page.click("Bottom Text");
      expect(await page.fieldValue("Prefix")).toBe("\u20ac-");
      expect(readFileSync(`${settingsFile}.bak`)).toEqual(original);
      const saved = readFileSync(settingsFile, "utf8");
      expect(saved).toContain("printerIp=127.0.0.44\n");
      expect(saved).toContain("topText.text=Caf\u00e9\n");
      expect(saved).toContain("bottomPrefix=\u20ac-\n");

      // Later saves replace the UTF-8 file without another copy.
      await page.fill("Prefix", "X-");
      await waitUntil(
        "saved edit",
        () => readFileSync(settingsFile, "utf8"),
        (t) => t.includes("bottomPrefix=X-\n"),
      );
      expect(existsSync(`${settingsFile}.bak2`)).toBe(false);
    } finally {
      await lindra.stop();
    }
  });
});

describe.runIf(canPrint)("printing to the loopback stand-in", () => {
  let lindra: RunningLindra;
  let page: ReturnType<typeof workspacePage>;
  const scratch = mkdtempSync(join(tmpdir(), "lindra-print-"));

  beforeAll(async () => {
    lindra = await startLindra();
    page = workspacePage(lindra.session);
    await statusIs(page, "Ready");
  });

  afterAll(async () => {
    await lindra?.stop();
    rmSync(scratch, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  });

  async function withStandin(mode: string, body: (printer: Standin) => Promise<void>) {
    const printer = await startStandin(mode);
    try {
      await page.usePrinter(printer.port);
      await body(printer);
    } finally {
      await printer.stop();
    }
  }

  /** The printed dots of connection k as rows of "0"/"1", from the stream inspector's image. */
  const printedDots = (printer: Standin, k: number, name: string) => ({
    rows: inspectDots(inspectBinary, printer.received(k), scratch, name),
  });

  /** Presses "Print Displayed" and waits until the stand-in has recorded its one connection. */
  async function printDisplayed(printer: Standin) {
    await page.click("Print Displayed");
    await statusIs(page, /^Print data sent to /);
    await waitUntil(
      "recorded",
      () => printer.closed(),
      (c) => c.length === 1,
    );
  }

  it("prints the displayed label: 56,243 bytes whose dots are the preview's on the 696-dot band", async () => {
    await withStandin("accept", async (printer) => {
      await page.click("Print Displayed");
      await statusIs(page, `Print data sent to 127.0.0.1:${printer.port} (56243 bytes)`);
      await waitUntil(
        "recorded",
        () => printer.closed(),
        (c) => c.length === 1,
      );
      expect(printer.closed()).toEqual([{ index: 1, bytes: 56243 }]);

      const preview = await page.previewDots();
      expect([preview.width, preview.height]).toEqual([696, 300]);
      const { rows } = printedDots(printer, 1, "displayed");
      expect(rows).toHaveLength(300);
      // 62 mm tape: the preview dot for dot on the 696-dot band; lines compared one by one.
      const expected = expectedBandRows(preview);
      const mismatches = rows.flatMap((row, y) => (row === expected[y] ? [] : [`line ${y}`]));
      expect(mismatches).toEqual([]);
      expect(rows.join("").includes("1")).toBe(true);
    });
  });

  const scanDots = (rows: string[], name: string) => scanRows(rows, scratch, name);

  it("shows and prints a QR code at its default place that scans to the prefixed bottom text", async () => {
    await withStandin("accept", async (printer) => {
      await printDisplayed(printer);
      const preview = await page.previewDots();
      const previewRows = Array.from({ length: preview.height }, (_, y) =>
        preview.dots.slice(y * preview.width, (y + 1) * preview.width),
      );
      expect(scanDots(previewRows, "qr-preview")).toBe("PN-T1");
      // The printed dots: the label on the 696-dot band of the 62 mm tape.
      const { rows } = printedDots(printer, 1, "qr");
      expect(scanDots(rows, "qr-printed")).toBe("PN-T1");
    });
  });

  it("prints when a field the host does not read holds a number beyond 64 bits", async () => {
    await withStandin("accept", async (printer) => {
      await page.click("QR Code");
      await page.fill("X dots", "100000000000000000000");
      await printDisplayed(printer);
      await page.click("QR Code");
      await page.fill("X dots", "499"); // the default place again
    });
  });

  it("prints the default batch as two connections", async () => {
    await withStandin("accept", async (printer) => {
      await page.click("Print All Loaded");
      await statusIs(page, "Batch complete: sent 2 labels.");
      await waitUntil(
        "recorded",
        () => printer.closed(),
        (c) => c.length === 2,
      );
      expect(printer.closed().map((c) => c.bytes > 0)).toEqual([true, true]);
    });
  });

  it("stops a batch at the first refused label", async () => {
    await withStandin("refuse-after=1", async (printer) => {
      await page.click("Batch");
      await page.fill("Top text rows", "a\nb\nc");
      await page.fill("Bottom text rows", "1\n2\n3");
      await page.click("Print All Loaded");
      const status = await statusIs(page, /^Batch print failed at label 2 of 3 \(1 sent\): /);
      expect(status).toContain(`127.0.0.1:${printer.port}`);
      await new Promise((resolve) => setTimeout(resolve, 200));
      expect(printer.closed()).toHaveLength(1);
      await page.fill("Top text rows", "32mm end mill cutter\n5mm cutting saw");
    });
  });

  it("takes numbers and the address as people type them", async () => {
    await withStandin("accept", async (printer) => {
      await page.click("Printer");
      await page.fill("Label width", "63,5"); // mm
      await waitUntil(
        "width",
        () => page.textOf(".preview-header h2"),
        (t) => t === "750 x 300 dots",
      );
      await page.fill("Raw TCP port", "70000");
      expect(await page.pill()).toBe(`127.0.0.1:${printer.port}`);
      expect(await page.textOf(".field-note")).toBe(
        `A port is a whole number from 1 to 65535. Still using ${printer.port}.`,
      );
      await page.fill("Raw TCP port", String(printer.port));
      await page.fill("Printer IP", " 127.0.0.1 ");
      await page.fill("SNMP port", String(printer.snmpPort));
      await page.click("Test Connection");
      await statusIs(
        page,
        `Connection OK: 127.0.0.1:${printer.port}. QL-820NWB, 62 mm continuous tape: ready.`,
      );
      await page.fill("Printer IP", "127.0.0.1");
      await page.fill("Label width", "58.928"); // the default 2.32 in
    });
  });

  it("reports a closed loopback port in the connection test", async () => {
    const port = await freeLoopbackPort();
    await page.click("Printer");
    await page.fill("Raw TCP port", String(port));
    await page.click("Test Connection");
    await statusIs(
      page,
      new RegExp(`^Connection failed: Could not connect to 127\\.0\\.0\\.1:${port}: .+`),
    );
  });
});
