// The preview as the label will print: the printed size, the note when printing reshapes the
// design (with its action), a label too large to draw, and a text cut by the fitting.
import { afterEach, describe, expect, test, vi } from "vitest";
import { MEDIA_PROFILES } from "../printer/media";
import { serializeSettings } from "../settings";
import { withEarlierDesign } from "../testing/earlier-design";
import { QR_CHECK_DELAY_MS } from "./qr-check/use-qr-warning";
import {
  button,
  choose,
  control,
  mountWorkspace,
  previewCanvas,
  RecordingBridge,
  setValue,
  settle,
  showSection,
  text,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const note = () => document.querySelector(".print-note span")?.textContent ?? null;

const warning = () => document.querySelector(".qr-warning-text")?.textContent ?? null;

/** Waits until the QR check has run on the settled preview and shows no warning. */
async function noQrWarning() {
  await new Promise((resolve) => setTimeout(resolve, QR_CHECK_DELAY_MS + 100));
  await vi.waitFor(() => expect(warning()).toBeNull(), { timeout: 3000, interval: 50 });
}

describe("the preview on every medium", () => {
  test.each([
    ["62 mm black/red continuous tape", "696 x 300", "62 mm tape: squeezed to 97 % across"],
    ["50 mm continuous tape", "554 x 300", "50 mm tape: squeezed to 77 % across"],
    ["52 x 29 mm die-cut", "578 x 271", "52 x 29 mm labels: squeezed to 80 % across and 90 % down"],
    ["54 x 29 mm die-cut", "602 x 271", "54 x 29 mm labels: squeezed to 84 % across and 90 % down"],
  ])(
    "%s: choosing the roll fits the design; one click fits an earlier design",
    async (media, size, how) => {
      const bridge = new RecordingBridge();
      await mountWorkspace(bridge);
      await choose(control<HTMLSelectElement>("Media"), media);
      // The roll's printable area at once: it prints dot for dot, and says nothing more.
      expect(text(".preview-header h2")).toBe(`${size} dots`);
      expect(text(".preview-printed")).toBe(`Prints at ${size} dots`);
      expect(note()).toBeNull();
      await noQrWarning();
      unmountWorkspace();

      // A design saved by an earlier version, 720 x 300 dots on this roll, is reshaped by printing.
      const id = MEDIA_PROFILES.find((p) => p.label === media)!.id;
      const earlier = serializeSettings({ ...withEarlierDesign(), media: id });
      await mountWorkspace(new RecordingBridge({ load_config: () => earlier }));
      await vi.waitFor(() => expect(text(".preview-header h2")).toBe("720 x 300 dots"));
      expect(note()).toBe(`Printed at ${size} dots on ${how}`);
      await button("Use printable area").click();
      await settle();
      expect(text(".preview-header h2")).toBe(`${size} dots`);
      expect(`${previewCanvas().width} x ${previewCanvas().height}`).toBe(size);
      expect(note()).toBeNull();
      await noQrWarning();
    },
  );

  test("the note appears only while the proportions change by more than 1 %", async () => {
    await mountWorkspace(new RecordingBridge());
    await choose(control<HTMLSelectElement>("Size unit"), "inches");
    await setValue(control("Label width"), "2.3"); // 690 dots printed at 696: 0.9 %
    expect(note()).toBeNull();
    await setValue(control("Label width"), "2.29"); // 687 dots: 1.3 %
    expect(note()).toBe("Printed at 696 x 300 dots on 62 mm tape: stretched to 101 % across");
  });
});

describe("what the preview says besides the label", () => {
  test("a label too large to draw says so in place of the preview", async () => {
    await mountWorkspace(new RecordingBridge());
    await setValue(control("Label height"), "5080"); // mm: 200 inches
    expect(text(".preview-too-large")).toBe("The label is too large to draw: 696 x 60000 dots.");
    expect(getComputedStyle(previewCanvas()).display).toBe("none");
    await setValue(control("Label height"), "25.4");
    expect(document.querySelector(".preview-too-large")).toBeNull();
    expect(getComputedStyle(previewCanvas()).display).toBe("block");
  });

  test("a text cut by the fitting shows a small mark", async () => {
    await mountWorkspace(new RecordingBridge());
    expect(document.querySelector(".preview-cut-mark")).toBeNull();
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "word ".repeat(800));
    expect(text(".preview-cut-mark")).toBe("Text cut");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "Short");
    expect(document.querySelector(".preview-cut-mark")).toBeNull();
  });
});
