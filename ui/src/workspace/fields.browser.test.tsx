// Number fields typed key by key in the real browser: unfinished entries such as "1.0" or "-" must
// survive while the stored value follows every keystroke.
import { afterEach, describe, expect, test } from "vitest";
import { userEvent } from "vitest/browser";
import {
  choose,
  control,
  fieldNote,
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

/** Shows the label's size in inches, the unit it is stored in. */
async function useInches() {
  await choose(control<HTMLSelectElement>("Size unit"), "inches");
}

const unitOf = (caption: string) =>
  [...document.querySelectorAll(".field")]
    .find((f) => f.querySelector("span")?.textContent === caption)
    ?.querySelector(".field-unit")?.textContent ?? null;

describe("typing into a number field", () => {
  test("a decimal typed through '1.0' reaches 1.05 and is stored on each key", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await useInches();
    const width = control("Label width");
    await retype(width, "1.0");
    // "1.0" already reads as 1 inch: the heading follows while the text stays for the next key.
    expect(text(".preview-header h2")).toBe("300 x 300 dots");
    await userEvent.keyboard("5");
    expect(width.value).toBe("1.05");
    expect(text(".preview-header h2")).toBe("315 x 300 dots");
    expect((await savedAfterEdit(bridge)).designWidthInches).toBe(1.05);
  });

  test("a minus sign on its own changes nothing and can be completed to a negative number", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await showSection("Top Text");
    const x = control("X dots");
    await retype(x, "5");
    expect((await savedAfterEdit(bridge)).topText.x).toBe(5);
    await userEvent.tab();
    await retype(x, "-");
    expect(fieldNote("X dots")).toBe("This is not a number. Still using 5.");
    await userEvent.keyboard("7");
    expect(x.value).toBe("-7");
    expect(fieldNote("X dots")).toBeNull();
    expect((await savedAfterEdit(bridge)).topText.x).toBe(-7);
  });

  test("leaving text that is not a number keeps it marked, and the value in use stays", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const port = control("Raw TCP port");
    await retype(port, "-");
    await userEvent.click(control("Printer IP"));
    expect(port.value).toBe("-");
    expect(fieldNote("Raw TCP port")).toBe("This is not a number. Still using 9100.");
    expect(text(".connection-pill")).toMatch(/:9100$/);
  });

  test("a cleared field shows 0 at once and the next digits replace it", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const port = control("Raw TCP port");
    await userEvent.tripleClick(port);
    await userEvent.keyboard("{Control>}a{/Control}{Backspace}");
    expect(port.value).toBe("0");
    // Port 0 reaches no printer: it is marked and the settings keep 9100.
    expect(text(".connection-pill")).toMatch(/:9100$/);
    expect(fieldNote("Raw TCP port")).toBe(
      "A port is a whole number from 1 to 65535. Still using 9100.",
    );
    await userEvent.keyboard("8080");
    expect(port.value).toBe("8080");
    expect(text(".connection-pill")).toMatch(/:8080$/);
    expect(fieldNote("Raw TCP port")).toBeNull();
  });

  test("a decimal comma is read as a decimal point, typed key by key", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await useInches();
    const width = control("Label width");
    await retype(width, "2,");
    expect(text(".preview-header h2")).toBe("600 x 300 dots");
    await userEvent.keyboard("5");
    expect(width.value).toBe("2,5");
    expect(text(".preview-header h2")).toBe("750 x 300 dots");
    expect((await savedAfterEdit(bridge)).designWidthInches).toBe(2.5);
    // Leaving the field shows the stored number the usual way.
    await userEvent.click(control("Printer IP"));
    expect(width.value).toBe("2.5");
  });

  type Saved = Awaited<ReturnType<typeof savedAfterEdit>>;
  test.each([
    [
      "Raw TCP port",
      "Printer",
      "70000",
      "A port is a whole number from 1 to 65535.",
      "9100",
      (s: Saved) => s.printerPort,
    ],
    [
      "Raw TCP port",
      "Printer",
      "9100,5",
      "A port is a whole number from 1 to 65535.",
      "9100",
      (s: Saved) => s.printerPort,
    ],
    [
      "Label width",
      "Printer",
      "-1",
      "The label width must be more than 0.",
      "2.32",
      (s: Saved) => s.designWidthInches,
    ],
    [
      "Feed margin",
      "Printer",
      "-5",
      "The feed margin is a whole number of dots from 0 to 600.",
      "35",
      (s: Saved) => s.continuousFeedMarginDots,
    ],
    [
      "Feed margin",
      "Printer",
      "9999",
      "The feed margin is a whole number of dots from 0 to 600.",
      "35",
      (s: Saved) => s.continuousFeedMarginDots,
    ],
    [
      "Size pt",
      "Top Text",
      "0",
      "The font size must be more than 0.",
      "15",
      (s: Saved) => s.topText.fontSizePt,
    ],
    [
      "Size dots",
      "QR Code",
      "-20",
      "The QR size must be more than 0.",
      "166",
      (s: Saved) => s.qrSize,
    ],
    [
      "Thickness",
      "Bottom Text",
      "-3",
      "The thickness must be more than 0.",
      "3",
      (s: Saved) => s.dividerLine.thickness,
    ],
  ] as const)(
    "%s %j is marked in plain words, kept on leaving, and not used",
    async (caption, section, typed, reason, kept, read) => {
      const bridge = new RecordingBridge();
      await mountWorkspace(bridge);
      await showSection(section);
      // Sizes in inches, as they are stored, so that the note and the file say the same number.
      if (caption === "Label width") await useInches();
      const input = control(caption);
      await retype(input, typed);
      const note = `${reason} Still using ${kept}.`;
      expect(fieldNote(caption)).toBe(note);
      expect(input.getAttribute("aria-invalid")).toBe("true");
      await userEvent.tab();
      expect(input.value).toBe(typed);
      expect(fieldNote(caption)).toBe(note);
      // Typed key by key, the value from before the edit stays, never one passed on the way
      // ("7000" on the way to "70000"): the next save, of another edit, holds it.
      await showSection("Printer");
      await retype(control("Printer IP"), "127.0.0.1");
      expect(String(read(await savedAfterEdit(bridge)))).toBe(kept);
    },
  );

  test.each([
    ["Raw TCP port", "Printer", "x", (s: Saved) => s.printerPort, 8080],
    ["Size pt", "Top Text", "y", (s: Saved) => s.topText.fontSizePt, 20],
    ["Size dots", "QR Code", "-e", (s: Saved) => s.qrSize, 140],
    ["Line Y", "Bottom Text", "1e", (s: Saved) => s.dividerLine.y, 200],
  ] as const)(
    "%s: a stray letter after a change keeps the changed value, marked and named",
    async (caption, section, stray, read, changed) => {
      const bridge = new RecordingBridge();
      await mountWorkspace(bridge);
      await showSection(section);
      const input = control(caption);
      await retype(input, String(changed));
      expect(read(await savedAfterEdit(bridge))).toBe(changed);
      await userEvent.tab();
      await retype(input, stray);
      expect(fieldNote(caption)).toBe(`This is not a number. Still using ${changed}.`);
      expect(input.getAttribute("aria-invalid")).toBe("true");
      // No save follows a text that is not used; the next save, of another edit, holds the value.
      await showSection("Printer");
      await retype(control("Printer IP"), "127.0.0.1");
      expect(read(await savedAfterEdit(bridge))).toBe(changed);
    },
  );

  test("values outside the hints are stored as typed; arrows step by the hint", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await useInches();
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

describe("units", () => {
  test("sizes show in millimetres, rounded to the dots they give, and in inches on request", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    expect([unitOf("Label width"), unitOf("Label height")]).toEqual(["mm", "mm"]);
    expect([control("Label width").value, control("Label height").value]).toEqual(["58.9", "25.4"]);
    // 52 x 29 mm labels print 578 x 271 dots: 48.9 x 22.94 mm, 1.927 x 0.903 in.
    await choose(control<HTMLSelectElement>("Media"), "52 x 29 mm die-cut");
    expect([control("Label width").value, control("Label height").value]).toEqual([
      "48.9",
      "22.94",
    ]);
    await useInches();
    expect([unitOf("Label width"), unitOf("Label height")]).toEqual(["in", "in"]);
    expect([control("Label width").value, control("Label height").value]).toEqual([
      "1.927",
      "0.903",
    ]);
    // Typing the shown text back changes no dot; the stored value stays the exact one.
    await retype(control("Label width"), "1.927");
    expect(text(".preview-header h2")).toBe("578 x 271 dots");
    const saved = await savedAfterEdit(bridge);
    expect([saved.sizeUnit, saved.designHeightInches]).toEqual(["in", 271 / 300]);
  });

  test("a size typed in millimetres is stored in inches, and the text stays as typed", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const width = control("Label width");
    await retype(width, "48.93");
    expect(width.value).toBe("48.93");
    expect(text(".preview-header h2")).toBe("578 x 300 dots");
    expect((await savedAfterEdit(bridge)).designWidthInches).toBeCloseTo(48.93 / 25.4, 12);
  });

  test("dots, points and the feed margin in millimetres are named beside the values", async () => {
    await mountWorkspace(new RecordingBridge());
    expect(unitOf("Feed margin")).toBe("dots (3.0 mm)");
    await retype(control("Feed margin"), "118");
    expect(unitOf("Feed margin")).toBe("dots (10.0 mm)");
    await showSection("Bottom Text");
    expect(["Line X", "Line Y", "Line width", "Thickness"].map(unitOf)).toEqual([
      "dots",
      "dots",
      "dots",
      "dots",
    ]);
  });
});
