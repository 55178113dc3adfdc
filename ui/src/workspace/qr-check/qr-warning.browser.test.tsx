// The warning under the preview when its QR code would not scan, checked on the drawn pixels.
import "../../style.css";
import { afterEach, describe, expect, test, vi } from "vitest";
import { page } from "vitest/browser";
import { renderLabel } from "../../render";
import { defaultSettings, prepareLabel, type LabelSettings } from "../../settings";
import {
  control,
  mountWorkspace,
  RecordingBridge,
  setValue,
  showSection,
  unmountWorkspace,
} from "../../testing/workspace-harness";
import { withEarlierDesign } from "../../testing/earlier-design";
import { checkQrReadability, createQrChecker, type QrVerdict } from "./qr-readability";

afterEach(unmountWorkspace);

const warning = () => document.querySelector(".qr-warning-text")?.textContent ?? null;

/** Waits for the settled check and gives its warning (null once the code reads back). */
async function settledWarning(expected: RegExp | null) {
  await vi.waitFor(
    () => {
      const shown = warning();
      if (expected === null) expect(shown).toBeNull();
      else expect(shown).toMatch(expected);
    },
    { timeout: 3000, interval: 50 },
  );
  return warning();
}

async function setQr(fields: Record<string, string>) {
  await showSection("QR Code");
  for (const [caption, value] of Object.entries(fields)) await setValue(control(caption), value);
}

describe("QR warning in the preview column", () => {
  test("appears for a code off the label or too dense, and goes once the code reads back", async () => {
    await mountWorkspace(new RecordingBridge());
    await setQr({ "X dots": "538", "Y dots": "0", "Size dots": "197" });
    await settledWarning(/^The QR code does not fit on the label\./);
    expect(document.querySelector(".preview-panel .qr-warning")).not.toBeNull();

    // On the label again, but with the frame across its top: it may not scan.
    await setQr({ "X dots": "490" });
    await settledWarning(/^The QR code has less than two modules of white around it/);
    await setQr({ "X dots": "499", "Y dots": "30", "Size dots": "166" });
    await settledWarning(null);

    // A long text in a small square: version 4 (33 modules) in 96 dots is 2.9 dots a module. It
    // decodes, so this is advice.
    await showSection("Bottom Text");
    await setValue(control("Prefix"), "https://stock.example.com/bins/aisle-4/shelf-");
    await setQr({ "Size dots": "96", "X dots": "560" });
    await settledWarning(
      /The QR code's modules print 2\.9 dots wide, smaller than the 3 dots the printer prints reliably\./,
    );

    await setQr({ "Size dots": "166", "X dots": "499", "Y dots": "30" });
    await settledWarning(null);
  });

  test("a line through the code warns that it does not decode, until the line moves off", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Bottom Text");
    await setValue(control("Line Y"), "20");
    await setValue(control("Thickness"), "160");
    await settledWarning(/^The QR code in the preview does not decode\./);
    await setValue(control("Line Y"), "212");
    await setValue(control("Thickness"), "3");
    await settledWarning(null);
  });

  test("a small square names its small modules, not something over it", async () => {
    await mountWorkspace(new RecordingBridge());
    await setQr({ "Size dots": "60" });
    await settledWarning(/^The QR code's modules print 2\.85 dots wide, smaller than the 3 dots/);
    // Smaller still it does not decode, and the small modules are named as the reason.
    await setQr({ "Size dots": "24" });
    await settledWarning(
      /^The QR code in the preview does not decode: its modules print [\d.]+ dots wide, too small to print reliably \(3 dots at least\)\./,
    );
  });

  test("waits until the keys stop", async () => {
    await mountWorkspace(new RecordingBridge());
    await setQr({ "X dots": "499" });
    await settledWarning(null);
    const x = control("X dots");
    // Keys closer together than the check's delay: no check runs until they stop.
    for (const value of ["6", "60", "600"]) {
      await setValue(x, value);
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(warning()).toBeNull();
    }
    await settledWarning(/does not fit on the label/);
  });
});

describe.each([
  [1220, 780],
  [1040, 680],
])("at %d × %d", (width, height) => {
  test("the longest warning fits in the preview panel and the page does not scroll", async () => {
    await mountWorkspace(new RecordingBridge());
    await page.viewport(width, height);
    await showSection("Bottom Text");
    await setValue(control("Prefix"), "https://stock.example.com/bins/aisle-4/shelf-");
    await setQr({ "X dots": "560", "Size dots": "96" });
    await settledWarning(/modules print 2\.9 dots wide/);
    const root = document.documentElement;
    expect([root.scrollWidth, root.scrollHeight]).toEqual([width, height]);
    const shown = document.querySelector(".qr-warning")!.getBoundingClientRect();
    const panel = document.querySelector(".preview-panel")!.getBoundingClientRect();
    const stage = document.querySelector(".preview-stage")!.getBoundingClientRect();
    expect(shown.top).toBeGreaterThanOrEqual(stage.bottom);
    expect(shown.bottom).toBeLessThanOrEqual(panel.bottom);
    expect(shown.height).toBeLessThan(60);
  });
});

describe("the check on drawn pixels", () => {
  function drawn(change: (label: LabelSettings) => void) {
    const settings = defaultSettings();
    change(settings);
    const label = prepareLabel(settings);
    const canvas = document.createElement("canvas");
    renderLabel(canvas, label);
    return { context: canvas.getContext("2d")!, label };
  }

  test.each<[string, (label: LabelSettings) => void, QrVerdict]>([
    ["the default text", () => {}, { kind: "readable" }],
    [
      "flush with the top and right edges of the earlier 720-dot design, the frame across it",
      (s) => Object.assign(s, withEarlierDesign(s)),
      { kind: "crowded" },
    ],
    ["one dot from the frame's inner edge", (s) => (s.qrY = 4), { kind: "crowded" }],
    ["text outside ASCII", (s) => (s.bottomText.text = "Größe Ø5 – Fach"), { kind: "readable" }],
    ["QR turned off", (s) => (s.qrEnabled = false), { kind: "none" }],
    ["square of no size", (s) => (s.qrSize = 0), { kind: "none" }],
    ["label too large to draw", (s) => (s.designWidthInches = 200), { kind: "none" }],
    [
      "too long for any version",
      (s) => (s.bottomText.text = "x".repeat(3000)),
      { kind: "too-long" },
    ],
    ["left of the label", (s) => (s.qrX = -5), { kind: "off-label" }],
    ["below the label", (s) => (s.qrY = 140), { kind: "off-label" }],
    [
      "a line drawn through it",
      (s) => Object.assign(s.dividerLine, { y: 20, thickness: 160 }),
      { kind: "unreadable" },
    ],
    // Red reads as blank to a scanner's red light and dark to a camera: it must decode both ways.
    [
      "a red line drawn through it",
      (s) => Object.assign(s.dividerLine, { y: 20, thickness: 160, colour: "red" }),
      { kind: "unreadable" },
    ],
    [
      "a red frame across its top",
      (s) => Object.assign(s, { qrX: 523, frameColour: "red" }),
      { kind: "readable" },
    ],
  ])("%s", (_name, change, verdict) => {
    const { context, label } = drawn(change);
    expect(checkQrReadability(context, label)).toEqual(verdict);
  });

  test("a checker decodes again once the pixels around the code change", () => {
    const { context, label } = drawn(() => {});
    const check = createQrChecker();
    expect(check(context, label)).toEqual({ kind: "readable" });
    context.fillStyle = "#000000";
    context.fillRect(480, 60, 240, 80);
    expect(check(context, label)).toEqual({ kind: "unreadable" });
    renderLabel(context.canvas, label);
    expect(check(context, label)).toEqual({ kind: "readable" });
    expect(check(context, label)).toEqual({ kind: "readable" });
  });

  test("a blank drawing does not decode", () => {
    const { label } = drawn(() => {});
    const blank = document.createElement("canvas").getContext("2d")!;
    blank.canvas.width = 696;
    blank.canvas.height = 300;
    blank.fillStyle = "#ffffff";
    blank.fillRect(0, 0, 696, 300);
    expect(checkQrReadability(blank, label)).toEqual({ kind: "unreadable" });
  });
});
