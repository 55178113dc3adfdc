// The colour controls of the texts, the divider and the frame, clicked in the real browser.
import { afterEach, describe, expect, test } from "vitest";
import { userEvent } from "vitest/browser";
import { PRINTER_RED } from "../printer/printed-dots";
import {
  canvasPixels,
  choose,
  control,
  fileWith,
  mountWorkspace,
  previewCanvas,
  RecordingBridge,
  savedAfterEdit,
  settle,
  showSection,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const CONTROLS = [
  ["Top Text", "Colour", "topText.colour"],
  ["Bottom Text", "Colour", "bottomText.colour"],
  ["Bottom Text", "Line colour", "dividerLine.colour"],
  ["Bottom Text", "Frame colour", "frameColour"],
] as const;

function group(caption: string): HTMLElement {
  const found = [...document.querySelectorAll<HTMLElement>(".colour-choice")].find(
    (g) => g.querySelector("span")?.textContent === caption,
  );
  if (!found) throw new Error(`no colour control "${caption}"`);
  return found;
}

const checked = (caption: string) =>
  group(caption).querySelector<HTMLInputElement>("input:checked")?.value;
const note = (caption: string) => group(caption).querySelector(".colour-note")?.textContent;

async function pick(caption: string, option: "Black" | "Red") {
  const label = [...group(caption).querySelectorAll("label")].find((l) => l.textContent === option);
  await userEvent.click(label!);
  await settle();
}

function redPixels(): number {
  const red = [1, 3, 5].map((i) => parseInt(PRINTER_RED.slice(i, i + 2), 16));
  const data = canvasPixels(previewCanvas());
  let count = 0;
  for (let i = 0; i < data.length; i += 4)
    if (data[i] === red[0] && data[i + 1] === red[1] && data[i + 2] === red[2]) count += 1;
  return count;
}

const savedText = (bridge: RecordingBridge) => {
  const saves = bridge.callsOf("save_config");
  return saves[saves.length - 1].args.contents as string;
};

describe("the colour controls", () => {
  test.each(CONTROLS)(
    "%s: %s is black at first, and red puts %s=red in the file and red on the preview",
    async (section, caption, key) => {
      const bridge = new RecordingBridge();
      await mountWorkspace(bridge);
      await showSection(section);
      expect(checked(caption)).toBe("black");
      expect(note(caption)).toBeUndefined();
      expect(redPixels()).toBe(0);
      await pick(caption, "Red");
      expect(checked(caption)).toBe("red");
      await savedAfterEdit(bridge);
      expect(savedText(bridge)).toContain(`\n${key}=red\n`);
      expect(redPixels()).toBeGreaterThan(100);
      await pick(caption, "Black");
      await savedAfterEdit(bridge);
      expect(savedText(bridge)).not.toMatch(/colour/i);
      expect(redPixels()).toBe(0);
    },
  );

  test("show the loaded file's colours; a colour they do not know shows black and stays in the file", async () => {
    const file = fileWith((s) => {
      s.bottomText.colour = "red";
      s.frameColour = "purple";
    });
    const bridge = new RecordingBridge({ load_config: () => file });
    await mountWorkspace(bridge);
    await showSection("Bottom Text");
    expect([checked("Colour"), checked("Line colour"), checked("Frame colour")]).toEqual([
      "red",
      "black",
      "black",
    ]);
    await pick("Line colour", "Red");
    await savedAfterEdit(bridge);
    expect(savedText(bridge)).toMatch(/\nbottomText\.colour=red\n(.|\n)*\nframeColour=purple\n/);
  });

  test("say that a single-colour roll prints black, and the preview draws red elements black", async () => {
    const file = fileWith((s) => {
      s.topText.colour = s.bottomText.colour = s.dividerLine.colour = "red";
      s.frameColour = "red";
    });
    const bridge = new RecordingBridge({ load_config: () => file });
    await mountWorkspace(bridge);
    expect(redPixels()).toBeGreaterThan(100);
    await choose(control<HTMLSelectElement>("Media"), "50 mm continuous tape");
    expect(redPixels()).toBe(0);
    for (const section of ["Top Text", "Bottom Text"] as const) {
      await showSection(section);
      for (const [, caption] of CONTROLS.filter(([s]) => s === section)) {
        expect(checked(caption)).toBe("red");
        expect(note(caption)).toBe("prints black on this roll");
      }
    }
    await showSection("Printer");
    await choose(control<HTMLSelectElement>("Media"), "62 mm black/red continuous tape");
    expect(redPixels()).toBeGreaterThan(100);
  });

  test("offer no colour for the QR code", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("QR Code");
    expect(document.querySelector(".colour-choice")).toBeNull();
  });
});
