// Fitting a design to its roll: the earlier default fits to today's default, every element keeps
// its distance from its nearest edge, and nothing leaves even the smallest label.
import { describe, expect, it } from "vitest";
import { MEDIA_ROWS } from "../printer/media";
import { defaultSettings, prepareLabel, type LabelSettings } from "../settings";
import { withEarlierDesign } from "../testing/earlier-design";
import { FakeMeasurer, fakeMetrics } from "../testing/fake-text";
import { fitDesign, fitToRoll } from "./fit-layout";
import { canvasHeightDots, canvasWidthDots, fontDescription } from "./units";

const fit = (settings: LabelSettings, width: number, height: number) =>
  fitDesign(settings, prepareLabel(settings), { width, height }, new FakeMeasurer());

describe("fitting a design to a new size", () => {
  it("fits the earlier 720-dot default to today's default on 62 mm tape", () => {
    const fitted = { ...withEarlierDesign(), ...fit(withEarlierDesign(), 696, 300) };
    expect(fitted).toEqual(defaultSettings());
  });

  it("keeps each element's distance from its nearest edge on 52 x 29 mm labels", () => {
    const earlier = withEarlierDesign();
    const fitted = fit(earlier, 578, 271);
    // Left and top edges: the texts and the divider's left end stay where they were.
    expect([fitted.topText.x, fitted.topText.y, fitted.bottomText.x]).toEqual([18, 18, 18]);
    expect(fitted.dividerLine.x).toBe(21);
    // Right and bottom edges: the divider ends 22 dots short of the right edge as before, and it
    // and the bottom line keep their distances from the bottom (88 and 72 dots).
    expect(fitted.dividerLine.x + fitted.dividerLine.width).toBe(578 - 22);
    expect(271 - fitted.dividerLine.y).toBe(300 - 212);
    expect(271 - fitted.bottomText.y).toBe(300 - 228);
    // The code stays at the right, above the divider, with two modules of white inside the frame.
    const module = fitted.qrSize / 21;
    expect(fitted.qrX + fitted.qrSize).toBeLessThanOrEqual(578 - 3.5 - 2 * module);
    expect(fitted.qrY).toBeGreaterThanOrEqual(3.5 + 2 * module);
    expect(fitted.qrY + fitted.qrSize).toBeLessThanOrEqual(fitted.dividerLine.y - 2 * module);
    expect(fitted.qrX).toBeGreaterThan(578 / 2);
    expect(fitted.designWidthInches * 300).toBeCloseTo(578, 9);
    expect(fitted.designHeightInches * 300).toBeCloseTo(271, 9);
  });

  it("leaves the design as it is where it already has the roll's size", () => {
    const settings = { ...defaultSettings(), qrX: 600, qrY: 0 };
    const fitted = fitToRoll(settings, prepareLabel(settings), new FakeMeasurer());
    expect({ ...settings, ...fitted }).toEqual(settings);
  });

  it("keeps the length of continuous tape as the user set it", () => {
    const settings = { ...withEarlierDesign(), media: "CONTINUOUS_29", designHeightInches: 1.37 };
    const fitted = fitToRoll(settings, prepareLabel(settings), new FakeMeasurer());
    expect(fitted.designHeightInches).toBe(1.37);
    expect(canvasWidthDots({ ...settings, ...fitted })).toBe(306);
  });

  it.each(MEDIA_ROWS.map((row) => [row.id]))("%s: nothing leaves the label", (media) => {
    const settings = { ...withEarlierDesign(), media };
    const shown = prepareLabel(settings);
    const fitted = { ...settings, ...fitToRoll(settings, shown, new FakeMeasurer()) };
    const width = canvasWidthDots(fitted);
    const height = canvasHeightDots(fitted);
    expect(fitted.qrX).toBeGreaterThanOrEqual(0);
    expect(fitted.qrY).toBeGreaterThanOrEqual(0);
    expect(fitted.qrX + fitted.qrSize).toBeLessThanOrEqual(width);
    expect(fitted.qrY + fitted.qrSize).toBeLessThanOrEqual(height);
    const divider = fitted.dividerLine;
    expect(divider.x).toBeGreaterThanOrEqual(0);
    expect(divider.x + divider.width).toBeLessThanOrEqual(width);
    expect(divider.y + divider.thickness).toBeLessThanOrEqual(height);
    expect(fitted.topText.x).toBeLessThan(width);
    expect(fitted.topText.y).toBeLessThan(height);
    const bottom = fitted.bottomText;
    const line = fakeMetrics(
      shown.bottomText.text,
      fontDescription(bottom, 300, bottom.fontSizePt),
    );
    expect(bottom.x + line.width).toBeLessThanOrEqual(width);
    expect(bottom.y + line.ascent).toBeLessThanOrEqual(height);
  });
});
