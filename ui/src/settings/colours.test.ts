// The element colours as the settings file holds them.
import { describe, expect, it } from "vitest";
import { DEFAULT_FILE_LINES } from "../testing/default-settings-file";
import { elementInk, withElementInk, type ColouredElement } from "./colours";
import { defaultSettings } from "./defaults";
import { parseSettings, serializeSettings } from "./properties";
import { normalizeSettings } from "./record";

const ELEMENTS: ColouredElement[] = ["topText", "bottomText", "dividerLine", "frame"];
const read = (text: string) => normalizeSettings(parseSettings(text));

describe("element colours in the settings file", () => {
  it("reads topText.colour, bottomText.colour, dividerLine.colour and frameColour", () => {
    const settings = read(
      "topText.colour=red\nbottomText.colour=red\ndividerLine.colour=red\nframeColour=red\n",
    );
    expect(ELEMENTS.map((element) => elementInk(settings, element))).toEqual(Array(4).fill("red"));
    // The sub-records keep their other fields.
    expect(settings.topText.fontSizePt).toBe(15);
    expect(settings.dividerLine.thickness).toBe(3);
  });

  it.each(["black", "Red", "RED", " red", "blue", "", "1", "true"])(
    "reads %j as black, and writes it back as it was",
    (value) => {
      const text = `frameColour=${value}\ntopText.colour=${value}\n`;
      const settings = read(text);
      expect(elementInk(settings, "frame")).toBe("black");
      expect(elementInk(settings, "topText")).toBe("black");
      expect(serializeSettings(settings)).toContain(`frameColour=${value}\n`);
    },
  );

  it("has no QR colour: a file that asks for red keeps its line and the code stays black", () => {
    const settings = read("qrColour=red\n");
    expect(settings.qrColour).toBe("red");
    expect(serializeSettings(settings)).toContain("qrColour=red\n");
  });

  it("writes red as one key per element and black as none, so all-black files are unchanged", () => {
    let settings = defaultSettings();
    for (const element of ELEMENTS) settings = withElementInk(settings, element, "red");
    const lines = serializeSettings(settings).split("\n");
    expect(lines.filter((line) => /colour/i.test(line))).toEqual([
      "bottomText.colour=red",
      "dividerLine.colour=red",
      "frameColour=red",
      "topText.colour=red",
    ]);
    for (const element of ELEMENTS) settings = withElementInk(settings, element, "black");
    expect(serializeSettings(settings)).toBe(DEFAULT_FILE_LINES.map((l) => l + "\n").join(""));
  });

  it("changes a copy, never the record it is given", () => {
    const settings = defaultSettings();
    const red = withElementInk(settings, "topText", "red");
    expect(settings.topText.colour).toBeUndefined();
    expect(red.topText).not.toBe(settings.topText);
    expect({ ...red.topText, colour: undefined }).toEqual({
      ...settings.topText,
      colour: undefined,
    });
  });
});
