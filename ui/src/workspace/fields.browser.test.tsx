// Number fields typed key by key in the real browser: unfinished entries such as "1.0" or "-" must
// survive while the stored value follows every keystroke.
import { afterEach, describe, expect, test } from "vitest";
import { userEvent } from "vitest/browser";
import {
  control,
  mountWorkspace,
  RecordingBridge,
  savedAfterEdit,
  showSection,
  text,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

async function retype(input: HTMLInputElement, keys: string) {
  await userEvent.tripleClick(input);
  await userEvent.keyboard(`{Control>}a{/Control}${keys}`);
}

describe("typing into a number field", () => {
  test("a decimal typed through '1.0' reaches 1.05 and is stored on each key", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const width = control("Label width");
    await retype(width, "1.0");
    // "1.0" already reads as 1 inch: the heading follows while the text stays for the next key.
    expect(text(".preview-header h2")).toBe("300 x 300 dots");
    await userEvent.keyboard("5");
    expect(width.value).toBe("1.05");
    expect(text(".preview-header h2")).toBe("315 x 300 dots");
    expect((await savedAfterEdit(bridge)).designWidthInches).toBe(1.05);
  });

  test("a minus sign on its own stores the fallback and can be completed to a negative number", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await showSection("Top Text");
    const x = control("X dots");
    await retype(x, "-");
    expect((await savedAfterEdit(bridge)).topText.x).toBe(0);
    await userEvent.keyboard("5");
    expect(x.value).toBe("-5");
    expect((await savedAfterEdit(bridge)).topText.x).toBe(-5);
  });

  test("leaving an unfinished entry shows the stored fallback", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const port = control("Raw TCP port");
    await retype(port, "-");
    await userEvent.click(control("Printer IP"));
    expect(port.value).toBe("9100");
    expect(text(".connection-pill")).toMatch(/:9100$/);
  });

  test("a cleared field shows 0 at once and the next digits replace it", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const port = control("Raw TCP port");
    await userEvent.tripleClick(port);
    await userEvent.keyboard("{Control>}a{/Control}{Backspace}");
    expect(port.value).toBe("0");
    expect(text(".connection-pill")).toMatch(/:0$/);
    await userEvent.keyboard("8080");
    expect(port.value).toBe("8080");
    expect(text(".connection-pill")).toMatch(/:8080$/);
  });

  test.each([
    ["Raw TCP port", "Printer", (s: { printerPort: number }) => s.printerPort, 9100],
    ["Size pt", "Top Text", (s: { topText: { fontSizePt: number } }) => s.topText.fontSizePt, 12],
    ["Size dots", "QR Code", (s: { qrSize: number }) => s.qrSize, 130],
    ["Line Y", "Bottom Text", (s: { dividerLine: { y: number } }) => s.dividerLine.y, 212],
  ] as const)(
    "%s stores its fallback for text that is not a number",
    async (caption, section, read, fallback) => {
      const bridge = new RecordingBridge();
      await mountWorkspace(bridge);
      await showSection(section);
      await retype(control(caption), "-e");
      expect(read((await savedAfterEdit(bridge)) as never)).toBe(fallback);
    },
  );

  test("values outside the hints are stored as typed; arrows step by the hint", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const width = control("Label width");
    expect([width.min, width.step]).toEqual(["0.5", "0.05"]);
    await retype(width, "0.1");
    expect((await savedAfterEdit(bridge)).designWidthInches).toBe(0.1);
    expect(text(".preview-header h2")).toBe("30 x 300 dots");
    const port = control("Raw TCP port");
    expect([port.min, port.max, port.step]).toEqual(["1", "65535", "1"]);
    await retype(port, "9100");
    await userEvent.keyboard("{ArrowUp}");
    expect(text(".connection-pill")).toMatch(/:9101$/);
  });
});
