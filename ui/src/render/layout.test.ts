// Layout rules checked with fake metrics: each character is px/2 wide and "Mg" is px tall (ascent
// 3/4, descent 1/4), so at 300 dpi a 17 pt line is 71 px with a 77-dot line height, 15 pt is 63 px
// with 69, 14 pt is 58 px with 63 and 5 pt is 21 px with 23. The default label's limit is 207 and
// its top text starts at y 18, leaving 189 dots.
import { describe, expect, it } from "vitest";
import { prepareLabel, type LabelSettings, type TextSpec } from "../settings";
import {
  fitTextBlock,
  freeSpan,
  layoutTextBlock,
  qrAvoidBox,
  splitWord,
  textLimitY,
} from "./layout";
import { drawTopBlock } from "./text-draw";
import { withEarlierDesign } from "../testing/earlier-design";
import { FakeMeasurer, fakeTextContext, pixelsOf } from "../testing/fake-text";

/** Like FakeMeasurer, but sets fonts above 10000 px at 10000 px. */
class ClampingMeasurer extends FakeMeasurer {
  override measure(text: string, font: string) {
    return super.measure(
      text,
      font.replace(/\S+px/, (px) => `${Math.min(10000, pixelsOf(px))}px`),
    );
  }
}

type Changes = Partial<Omit<LabelSettings, "topText" | "bottomText" | "dividerLine">> & {
  topText?: Partial<TextSpec>;
  bottomText?: Partial<TextSpec>;
  dividerLine?: Partial<LabelSettings["dividerLine"]>;
};

/** The default settings with some changes, prepared as for drawing. */
function label(changes: Changes = {}): LabelSettings {
  const base = withEarlierDesign();
  return prepareLabel({
    ...base,
    ...changes,
    topText: { ...base.topText, ...changes.topText },
    bottomText: { ...base.bottomText, ...changes.bottomText },
    dividerLine: { ...base.dividerLine, ...changes.dividerLine },
  } as LabelSettings);
}

const top = (l: LabelSettings, text: string, changes: Partial<TextSpec> = {}): TextSpec => ({
  ...l.topText,
  text,
  ...changes,
});
const lineTexts = (lines: { text: string }[]) => lines.map((l) => l.text);

describe("limit line", () => {
  it.each<[string, Changes, number]>([
    ["default: divider at 212 less the 5-dot margin", {}, 207],
    ["an enabled divider too thin to draw still counts", { dividerLine: { thickness: 0 } }, 207],
    ["a divider at the top text's y leaves one dot", { dividerLine: { y: 10 } }, 19],
    ["no divider: the bottom text's y less the margin", { dividerLine: { enabled: false } }, 223],
    [
      "no divider and the bottom text above: the raster's height less the margin",
      { dividerLine: { enabled: false }, bottomText: { y: 5 } },
      295,
    ],
  ])("%s", (_name, changes, expected) => {
    expect(textLimitY(label(changes))).toBe(expected);
  });
});

describe("free span of a line", () => {
  it.each<[string, Changes, number, number, { x: number; width: number; preferred: boolean }]>([
    // Text keeps two of the code's modules away from it: 19 dots for 21 modules in 197 dots.
    ["left of the square at the top", {}, 18, 0, { x: 18, width: 486, preferred: true }],
    [
      "left of the square in the last row its margin covers",
      {},
      18,
      215,
      { x: 18, width: 486, preferred: true },
    ],
    ["the whole width from row 216", {}, 18, 216, { x: 18, width: 698, preferred: false }],
    ["a negative x starts at 0", {}, -40, 300, { x: 0, width: 716, preferred: false }],
    ["x at the right limit leaves one dot", {}, 716, 300, { x: 716, width: 1, preferred: false }],
    [
      "no square when QR is off",
      { qrEnabled: false },
      18,
      0,
      { x: 18, width: 698, preferred: false },
    ],
    ["no square of size 0", { qrSize: 0 }, 18, 0, { x: 18, width: 698, preferred: false }],
    // The left span (18 to 27) is narrower than the preferred 25 dots and the right one is wider.
    ["a narrow left span gives way", { qrX: 46 }, 18, 0, { x: 262, width: 454, preferred: false }],
    // ...but not to a right span (713 to 716) that is no wider; 567 dots keep 54 dots of text away.
    [
      "a narrow left span stays when the right is narrower",
      { qrX: 92, qrSize: 567 },
      18,
      0,
      { x: 18, width: 20, preferred: true },
    ],
    [
      "equally narrow spans: the left one",
      { qrX: 91, qrSize: 552 },
      18,
      0,
      { x: 18, width: 20, preferred: true },
    ],
    [
      "a square whose margin only touches the line box's bottom",
      { qrY: 88 },
      18,
      0,
      { x: 18, width: 698, preferred: false },
    ],
    [
      "nothing when the square spans the line",
      { qrX: 0, qrSize: 720 },
      18,
      0,
      { x: 18, width: 0, preferred: false },
    ],
  ])("%s", (_name, changes, x, y, expected) => {
    expect(freeSpan(label(changes), x, y, 69)).toEqual(expected);
  });

  it("avoids no square when every text is empty", () => {
    expect(qrAvoidBox(label())).toEqual({ x: 523, y: 0, size: 197 });
    const empty = label({ topText: { text: "" }, bottomText: { text: "" }, bottomPrefix: "" });
    expect(qrAvoidBox(empty)).toBeNull();
  });
});

describe("splitWord", () => {
  const font = "normal 400 20px Arial"; // 10 dots a character
  it.each([
    ["ABCDEFGHIJ", 35, "ABC", "DEFGHIJ"],
    ["ABCDEFGHIJ", 100, "ABCDEFGHIJ", ""],
    ["ABCDEFGHIJ", 5, "A", "BCDEFGHIJ"],
    ["W".repeat(300), 1234, "W".repeat(123), "W".repeat(177)],
    ["W".repeat(300), 3000, "W".repeat(300), ""],
    ["W".repeat(300), 2999, "W".repeat(299), "W"],
    // A character outside the BMP is one character and is never cut in half.
    ["😀😀😀", 25, "😀😀", "😀"],
  ])("%s in %d dots", (word, width, head, tail) => {
    expect(splitWord(new FakeMeasurer(), font, word, width)).toEqual({ head, tail });
  });
});

describe("laying out a block", () => {
  const roomy = 400; // a limit with room for five 15 pt lines

  it.each<[string, string, string[]]>([
    ["a blank line between paragraphs keeps its room", "A\n\nB", ["A", "", "B"]],
    ["CR LF and CR break paragraphs too", "A\r\n\rB", ["A", "", "B"]],
    ["a trailing line break adds nothing", "A\n", ["A"]],
    ["a leading line break adds a blank line", "\nA", ["", "A"]],
    ["runs of white space collapse to one space", "  A \t  B  ", ["A B"]],
    [
      "other white space separates words too",
      "\u3000A\u2028B\ufeffC\u2009\u00a0D\u205f",
      ["A B C D"],
    ],
    // 15 characters of 31.5 dots fit in the 486-dot span left of the square.
    [
      "a no-break space separates words",
      "AAAAAAAAAA\u00a0BBBBBBBBBB",
      ["AAAAAAAAAA", "BBBBBBBBBB"],
    ],
    [
      "a word wider than the span is broken over lines",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn",
      ["ABCDEFGHIJKLMNO", "PQRSTUVWXYZabcd", "efghijklmn"],
    ],
  ])("%s", (_name, text, expected) => {
    const l = label();
    const layout = layoutTextBlock(new FakeMeasurer(), top(l, text), l, roomy, 15);
    expect(lineTexts(layout.lines)).toEqual(expected);
    expect(layout.lines.map((line) => line.y)).toEqual(expected.map((_, i) => 18 + 69 * i));
    expect(layout.overflow).toBe(false);
  });

  it.each([
    // At 1 pt (4 px) a character is 2 dots wide: 243 of them fill the 486-dot span.
    ["a long word that fits joins the line", `AB ${"C".repeat(100)}`, [`AB ${"C".repeat(100)}`]],
    [
      "a long word that does not fit starts the next line",
      `AB ${"C".repeat(300)}`,
      ["AB", "C".repeat(243), "C".repeat(57)],
    ],
  ])("%s", (_name, text, expected) => {
    const l = label();
    const layout = layoutTextBlock(new FakeMeasurer(), top(l, text), l, roomy, 1);
    expect(lineTexts(layout.lines)).toEqual(expected);
  });

  it("gives no lines for a text of spaces only", () => {
    const l = label();
    const layout = layoutTextBlock(new FakeMeasurer(), top(l, "   "), l, roomy, 15);
    expect(layout).toMatchObject({ lines: [], height: 0, overflow: false, lineHeight: 69 });
  });

  it("measures height from the first line's top to the last line's descent", () => {
    const l = label();
    const layout = layoutTextBlock(new FakeMeasurer(), top(l, "A\n\nB"), l, roomy, 15);
    expect(layout.height).toBe(69 * 2 + 63);
  });

  it("starts lines at 0 for a negative x", () => {
    const l = label();
    const layout = layoutTextBlock(new FakeMeasurer(), top(l, "A", { x: -40 }), l, roomy, 15);
    expect(layout.lines).toEqual([{ text: "A", x: 0, y: 18 }]);
  });

  // A narrow label (150 dots, right limit 146) whose square with its gap covers the whole width
  // down to row 200; at 1 pt (4 px, line height 5) the lines from y 18 stay blank until y 203.
  const blocked = label({ designWidthInches: 0.5, qrX: 0, qrSize: 200 });

  it("keeps lines blank beside a square that fills the width and continues below it", () => {
    const text = "ABCDEFGHIJKLMNOPQ"; // 17 characters: the cap is 51 attempts
    const layout = layoutTextBlock(new FakeMeasurer(), top(blocked, text), blocked, 400, 1);
    expect(layout.overflow).toBe(false);
    // The square and its margin of two modules (20 dots) end at row 220.
    expect(layout.lines).toHaveLength(42);
    expect(layout.lines.slice(0, 41).every((line) => line.text === "")).toBe(true);
    expect(layout.lines[41]).toEqual({ text, x: 18, y: 223 });
  });

  it("leaves a line blank where beside the square not even one character fits", () => {
    // 150 dots wide: left of the square 18 to 49, right of it 125 to 146; a 15 pt character
    // is 31.5 dots wide, so the text starts on the first line below the square and its margin.
    const narrow = label({ designWidthInches: 0.5, qrX: 57, qrY: 0, qrSize: 60 });
    const layout = layoutTextBlock(new FakeMeasurer(), top(narrow, "A"), narrow, 400, 15);
    expect(layout.lines).toEqual([
      { text: "", x: 18, y: 18 },
      { text: "A", x: 18, y: 87 },
    ]);
  });

  it("counts those blank lines toward the attempt cap", () => {
    const text = "ABCDEFGHIJ"; // 10 characters: the cap is 32 attempts
    const layout = layoutTextBlock(new FakeMeasurer(), top(blocked, text), blocked, 400, 1);
    expect(layout.overflow).toBe(true);
    expect(layout.lines).toHaveLength(32);
    expect(layout.lines.every((line) => line.text === "")).toBe(true);
  });
});

describe("shrinking to fit", () => {
  it("lays out a text that fits at its own size once", () => {
    const l = label();
    const measurer = new FakeMeasurer();
    const layout = fitTextBlock(measurer, l.topText, l, 207);
    expect(measurer.layoutSizes()).toEqual([63]);
    expect(layout).toMatchObject({
      font: "normal 700 63px Arial, Arial, sans-serif",
      overflow: false,
    });
  });

  it("steps down one point at a time from 17 pt to the first size that fits", () => {
    // Three words of 9 characters need three lines; they fit in 189 dots only from 14 pt down.
    const l = label();
    const headline = top(l, "ABCDEFGHI ABCDEFGHI ABCDEFGHI", { fontSizePt: 17 });
    const measurer = new FakeMeasurer();
    const layout = fitTextBlock(measurer, headline, l, 207);
    expect(measurer.layoutSizes()).toEqual([71, 67, 63, 58]);
    expect(layout.font).toBe("normal 700 58px Arial, Arial, sans-serif");
    expect(layout.lines.map((line) => line.y)).toEqual([18, 81, 144]);
    expect(layout.overflow).toBe(false);
  });

  it("keeps the fraction of the starting size and ends at the least size with what fits", () => {
    const l = label();
    const long = top(l, "WORD ".repeat(200), { fontSizePt: 12.5 });
    const measurer = new FakeMeasurer();
    const layout = fitTextBlock(measurer, long, l, 207);
    // 12.5, 11.5, … 5.5 pt
    expect(measurer.layoutSizes()).toEqual([52, 48, 44, 40, 35, 31, 27, 23]);
    expect(layout.overflow).toBe(true);
    expect(layout.lines).toHaveLength(7); // 5.5 pt is 23 px: 7 lines of 25 dots in 189
  });

  it("tries a text of 4 pt at its own size only", () => {
    const l = label();
    const measurer = new FakeMeasurer();
    const layout = fitTextBlock(measurer, top(l, "WORD ".repeat(300), { fontSizePt: 4 }), l, 207);
    expect(measurer.layoutSizes()).toEqual([17]);
    expect(layout.overflow).toBe(true);
  });

  it("finds the fitting size quickly from an absurd starting size", () => {
    // A single line of "AB" fits once its line height is at most 189: 42 pt is 175 px, LH 189.
    const l = label();
    const measurer = new FakeMeasurer();
    const layout = fitTextBlock(measurer, top(l, "AB", { fontSizePt: 1e9 }), l, 207);
    expect(pixelsOf(layout.font)).toBe(175);
    expect(layout.overflow).toBe(false);
    expect(measurer.calls.length).toBeLessThan(200);
  });

  // Sizes so large that one point less is the same double, and values that are no size at all
  // (read as 1 pt). Each is also tried with an engine that sets fonts of more than 10000 px at
  // 10000 px, as Chromium does.
  it.each<[string, unknown, number]>([
    ["1e15 pt", 1e15, 175],
    ["1e16 pt", 1e16, 175],
    ["1e20 pt", 1e20, 175],
    ["1e300 pt", 1e300, 175],
    ["the largest double", Number.MAX_VALUE, 175],
    ["Infinity", Infinity, 4],
    ["NaN", NaN, 4],
    ['the text "1e400", a number too large for a double', "1e400", 4],
  ])("fits a size of %s in a bounded number of measurements", (_name, size, px) => {
    const l = label();
    const spec = top(l, "AB", { fontSizePt: size as number });
    for (const measurer of [new FakeMeasurer(), new ClampingMeasurer()]) {
      const layout = fitTextBlock(measurer, spec, l, 207);
      expect(pixelsOf(layout.font)).toBe(px);
      expect(layout.overflow).toBe(false);
      expect(measurer.calls.length).toBeLessThan(400);
    }
  });

  it("stays bounded where every one of millions of sizes has lines but overflows", () => {
    // At 0.001 dpi a 1e16 pt text gets its first line box at some 12.6 million points, and on a
    // label 1 dot wide every line stays blank, so each size down to the least overflows.
    const l = label({ dpi: 0.001 });
    const measurer = new FakeMeasurer();
    const layout = fitTextBlock(measurer, top(l, "AB", { fontSizePt: 1e16 }), l, 207);
    expect(layout.overflow).toBe(true);
    expect(layout.font).toBe("normal 700 1px Arial, Arial, sans-serif"); // the least size, 5 pt
    expect(measurer.layoutSizes().length).toBeLessThan(300);
  });

  it("gives only blank lines and overflows at every size when x is at the right limit", () => {
    const l = label({ qrEnabled: false }); // a span of 1 dot on every line
    const layout = fitTextBlock(new FakeMeasurer(), top(l, "A", { x: 716 }), l, 207);
    expect(layout.overflow).toBe(true);
    expect(pixelsOf(layout.font)).toBe(21);
    expect(layout.lines.every((line) => line.text === "")).toBe(true);
  });
});

describe("top block", () => {
  let measured: string[] = [];
  const draw = (l: LabelSettings) => {
    const fake = fakeTextContext();
    const { ctx, filled } = fake;
    measured = fake.measured;
    drawTopBlock(ctx, l);
    return filled.map((f) => ({
      text: f.text,
      x: f.x,
      baseline: f.baseline,
      px: pixelsOf(f.font),
    }));
  };

  it("sets the headline 2 pt larger with the top text 4 dots under it", () => {
    // Headline: 71 px, ascent 53.25, height 71; the top text moves to 18 + 71 + 4 = 93.
    expect(draw(label())).toEqual([
      { text: "PN-TBIN A1", x: 18, baseline: 18 + 53.25, px: 71 },
      { text: "ITEM-001", x: 18, baseline: 93 + 47.25, px: 63 },
    ]);
  });

  it("shrinks the moved top text from 15 pt to fit the room under the headline", () => {
    // From y 93 to the limit 207 there are 114 dots: 19 characters take one line only at 12 pt
    // (50 px, 25 dots a character); 15, 14 and 13 pt hold one line too few characters.
    const l = label({ topText: { text: "ABCDEFGHI ABCDEFGHI" } });
    expect(draw(l)).toEqual([
      { text: "PN-TBIN A1", x: 18, baseline: 18 + 53.25, px: 71 },
      { text: "ABCDEFGHI ABCDEFGHI", x: 18, baseline: 93 + 37.5, px: 50 },
    ]);
  });

  it("draws the top text alone, in place, when the headline is empty", () => {
    const l = label({ bottomPrefix: "", bottomText: { text: "" } });
    expect(draw(l)).toEqual([{ text: "ITEM-001", x: 18, baseline: 18 + 47.25, px: 63 }]);
  });

  it("draws nothing when the limit is at the top text's y", () => {
    expect(draw(label({ dividerLine: { y: 10 } }))).toEqual([]);
  });

  it("leaves the top text out when the headline reaches down to the limit", () => {
    // Limit 202: the headline never fits and ends at 5 pt with 8 lines, 182 dots high, so the top
    // text would start at 18 + 182 + 4 = 204.
    const l = label({
      dividerLine: { y: 207 },
      bottomPrefix: "",
      bottomText: { text: "WORD ".repeat(200) },
    });
    const drawn = draw(l);
    expect(drawn).toHaveLength(8);
    expect(drawn.every((d) => d.px === 21 && d.text.startsWith("WORD"))).toBe(true);
    expect(measured).not.toContain("ITEM-001"); // not even tried
  });
});
