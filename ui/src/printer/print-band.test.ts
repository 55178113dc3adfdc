// How the design prints on each roll, and when the preview says that printing reshapes it.
import { describe, expect, test } from "vitest";
import { type LabelSettings } from "../settings";
import { MEDIA_PROFILES } from "./media";
import { withEarlierDesign } from "../testing/earlier-design";
import { printedNote, printedSize, proportionsChange } from "./print-band";
import { fitToRoll } from "../render/fit-layout";
import { canvasHeightDots, canvasWidthDots } from "../render/units";

const on = (media: string, change: Partial<LabelSettings> = {}) => ({
  ...withEarlierDesign(),
  media,
  ...change,
});

describe("the printed size on every roll", () => {
  test.each([
    [
      "CONTINUOUS_62_BLACK_RED",
      [696, 300],
      "Printed at 696 x 300 dots on 62 mm tape: squeezed to 97 % across",
    ],
    [
      "CONTINUOUS_50",
      [554, 300],
      "Printed at 554 x 300 dots on 50 mm tape: squeezed to 77 % across",
    ],
    [
      "DIE_CUT_52_29",
      [578, 271],
      "Printed at 578 x 271 dots on 52 x 29 mm labels: squeezed to 80 % across and 90 % down",
    ],
    [
      "DIE_CUT_54_29",
      [602, 271],
      "Printed at 602 x 271 dots on 54 x 29 mm labels: squeezed to 84 % across and 90 % down",
    ],
    [
      "NO_SUCH_ROLL",
      [696, 300],
      "Printed at 696 x 300 dots on 62 mm tape (the media is not known): squeezed to 97 % across",
    ],
  ])("%s: the 720 x 300 design prints at %j", (media, [width, height], note) => {
    const size = printedSize(on(media));
    expect([size.width, size.height]).toEqual([width, height]);
    expect(printedNote(size)).toBe(note);
    expect(proportionsChange(size)).toBe(true);
  });

  test("every roll the workspace offers has its band", () => {
    for (const profile of MEDIA_PROFILES) {
      expect(printedSize(on(profile.id)).band.name).not.toMatch(/not known/);
    }
  });

  test.each(MEDIA_PROFILES.map((p) => p.id))(
    "%s: the printable area prints dot for dot, and then no note is due",
    (media) => {
      const fitted = on(media, fitToRoll(on(media), on(media)));
      const size = printedSize(fitted);
      expect([canvasWidthDots(fitted), canvasHeightDots(fitted)]).toEqual([
        size.width,
        size.height,
      ]);
      expect(proportionsChange(size)).toBe(false);
      expect(printedNote(size)).toMatch(/^Printed at \d+ x \d+ dots on [^:]+$/);
    },
  );

  test("continuous tape takes the design's height; a change of 1 % or less is no reshaping", () => {
    // 696 / 690 = 1.0087: stretched less than 1 % across.
    const slight = printedSize(on("CONTINUOUS_62_BLACK_RED", { designWidthInches: 2.3 }));
    expect([slight.width, slight.height]).toEqual([696, 300]);
    expect(proportionsChange(slight)).toBe(false);
    // 696 / 688 = 1.0116: more than 1 %.
    const more = printedSize(on("CONTINUOUS_62_BLACK_RED", { designWidthInches: 688 / 300 }));
    expect(proportionsChange(more)).toBe(true);
    expect(printedNote(more)).toBe(
      "Printed at 696 x 300 dots on 62 mm tape: stretched to 101 % across",
    );
    const tall = printedSize(on("CONTINUOUS_50", { designHeightInches: 2 }));
    expect([tall.width, tall.height]).toEqual([554, 600]);
  });
});
