// The page's print limits against the host's: a label just inside them is drawn and sent, one just
// outside never drawn.
import { describe, expect, test } from "vitest";
import { defaultSettings, type LabelSettings } from "../settings";
import { MAX_CONTINUOUS_LINES, printFits, tooLargeText } from "./print-limits";

const sized = (widthDots: number, heightDots: number, media = "CONTINUOUS_62_BLACK_RED") =>
  ({
    ...defaultSettings(),
    dpi: 300,
    designWidthInches: widthDots / 300,
    designHeightInches: heightDots / 300,
    media,
  }) as LabelSettings;

describe("printFits", () => {
  test.each([
    ["the default label", sized(720, 300), true],
    ["1 m of continuous tape", sized(720, MAX_CONTINUOUS_LINES), true],
    ["one line past 1 m", sized(720, MAX_CONTINUOUS_LINES + 1), false],
    ["an unknown roll prints as continuous tape", sized(720, 11812, "NO_SUCH_ROLL"), false],
    // Die-cut labels are scaled onto the label, whatever the design's height: only the bytes count.
    ["a long die-cut design within the bytes", sized(1000, 16000, "DIE_CUT_52_29"), true],
    ["exactly 64 MiB of pixels", sized(1024, 16384, "DIE_CUT_52_29"), true],
    ["one row more than 64 MiB", sized(1024, 16385, "DIE_CUT_52_29"), false],
    ["a side the canvas cannot draw", sized(40000, 10, "DIE_CUT_52_29"), false],
  ])("%s", (_name, label, fits) => {
    expect(printFits(label)).toBe(fits);
  });

  test("the refusal names the size in dots", () => {
    expect(tooLargeText(sized(720, 23400))).toBe(
      "The label is too large to draw: 720 x 23400 dots.",
    );
  });
});
