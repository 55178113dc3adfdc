// Pixels of whole labels, drawn by the real canvas in Chromium.
import jsQR from "jsqr";
import { describe, expect, it } from "vitest";
import { defaultSettings, prepareLabel, type LabelSettings } from "../settings";
import { renderLabel } from "./render-label";
import { withEarlierDesign } from "../testing/earlier-design";
import { printBand } from "../printer/print-band";
import { printsDot, sourceColumn } from "../printer/printed-dots";
import { greyOf, scanWithZbar, type GreyImage } from "../testing/zbar";

interface Pixels {
  width: number;
  height: number;
  data: Uint8ClampedArray;
}

function settings(changes: (s: LabelSettings) => void = () => {}): LabelSettings {
  const s = withEarlierDesign();
  changes(s);
  return s;
}

function render(
  s: LabelSettings,
  raster: HTMLCanvasElement | OffscreenCanvas = document.createElement("canvas"),
): Pixels {
  renderLabel(raster, prepareLabel(s));
  const ctx = raster.getContext("2d", { willReadFrequently: true }) as CanvasRenderingContext2D;
  const image = ctx.getImageData(0, 0, raster.width, raster.height);
  return { width: image.width, height: image.height, data: image.data };
}

/** Grey level of a pixel: 0 black, 255 white. */
function grey(p: Pixels, x: number, y: number): number {
  return p.data[(y * p.width + x) * 4];
}

const isGrey = (v: number) => v > 0 && v < 255;

/** Coordinates in the rectangle whose pixels are not white. */
function inked(p: Pixels, x0: number, y0: number, x1: number, y1: number): [number, number][] {
  const found: [number, number][] = [];
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) if (grey(p, x, y) !== 255) found.push([x, y]);
  return found;
}

/** How many bytes differ; failing fast on whole rasters, where a full diff would take minutes. */
function differingBytes(a: Uint8ClampedArray, b: Uint8ClampedArray): number {
  if (a.length !== b.length) return Math.max(a.length, b.length);
  let count = 0;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) count++;
  return count;
}

function decode(p: Pixels): string | undefined {
  // A white margin around the raster gives the symbol a quiet zone on the sides the label lacks.
  const pad = 60;
  const width = p.width + 2 * pad;
  const height = p.height + 2 * pad;
  const padded = new Uint8ClampedArray(width * height * 4).fill(255);
  for (let y = 0; y < p.height; y++) {
    padded.set(
      p.data.subarray(y * p.width * 4, (y + 1) * p.width * 4),
      ((y + pad) * width + pad) * 4,
    );
  }
  return jsQR(padded, width, height)?.data;
}

describe("default label", () => {
  const p = render(settings());

  it("is 720 × 300 dots, opaque, and only black, grey or white", () => {
    expect([p.width, p.height]).toEqual([720, 300]);
    for (let i = 0; i < p.data.length; i += 4) {
      const [r, g, b, a] = p.data.subarray(i, i + 4);
      if (a !== 255 || r !== g || g !== b) throw new Error(`pixel ${i / 4} is ${[r, g, b, a]}`);
    }
  });

  it("has the divider on rows 212 to 214 from column 21 to 697, and white around it", () => {
    for (let x = 21; x <= 697; x++) {
      expect([211, 212, 213, 214, 215].map((y) => grey(p, x, y))).toEqual([255, 0, 0, 0, 255]);
    }
    for (const y of [212, 213, 214])
      expect([19, 20, 698, 699].map((x) => grey(p, x, y))).toEqual([255, 255, 255, 255]);
  });

  it.each(["PN-TBIN A1", "ace", "gyp"])("puts the top of the bottom text %s on row 228", (text) => {
    const p = render(
      settings((s) => {
        s.bottomPrefix = "";
        s.bottomText.text = text;
      }),
    );
    const ink = inked(p, 4, 216, 500, 258); // clear of the frame's lower corners
    expect(ink.length).toBeGreaterThan(0);
    expect(Math.min(...ink.map(([, y]) => y))).toBe(228);
    expect(Math.min(...ink.map(([x]) => x))).toBeGreaterThanOrEqual(18);
  });

  it("leaves the band between the top block and the divider white", () => {
    // Headline (71 px high from 18) and top text (from 93) end above the limit at 207.
    expect(inked(p, 4, 200, 530, 212)).toEqual([]);
  });

  it("paints QR modules ceil(m) = 10 dots wide at fractional places, with no quiet zone", () => {
    // m = 197 / 21: the finder's left column starts at 523 on row 0 and its right column (module
    // 6, from 579.29) is painted 10 dots wide to 589.29.
    expect([grey(p, 522, 30), grey(p, 523, 30)]).toEqual([255, 0]);
    expect(grey(p, 588, 30)).toBe(0);
    expect(isGrey(grey(p, 589, 30))).toBe(true);
    expect(grey(p, 590, 30)).toBe(255);
    expect(grey(p, 537, 14)).toBe(255); // light ring, module (1, 1)
    expect(grey(p, 546, 23)).toBe(0); // dark core, module (2, 2)
  });
});

describe("frame", () => {
  it.each([
    // dpi, size, stroke centred on x0/y0 (left, top) and x1/y1 (right, bottom), line width
    [300, [720, 300], 2, 717, 297, 3],
    [203, [487, 203], 1, 485, 201, 2],
  ])("at %d dpi", (dpi, size, near, farX, farY, lineWidth) => {
    const p = render(
      settings((s) => {
        s.dpi = dpi;
        s.topText.text = s.bottomText.text = s.bottomPrefix = "";
        s.dividerLine.enabled = false;
      }),
    );
    expect([p.width, p.height]).toEqual(size);
    const [w, h] = size;
    // Coverage of a pixel by a stroke centred on `edge`: 0 outside, 255 × uncovered fraction.
    const expectedAt = (pixel: number, edge: number) => {
      const covered = Math.max(
        0,
        Math.min(pixel + 1, edge + lineWidth / 2) - Math.max(pixel, edge - lineWidth / 2),
      );
      return Math.round(255 * (1 - covered));
    };
    for (let x = 0; x < 8; x++) {
      expect(grey(p, x, h >> 1)).toBeCloseTo(expectedAt(x, near), -1);
      expect(grey(p, w - 1 - x, h >> 1)).toBeCloseTo(expectedAt(w - 1 - x, farX), -1);
    }
    for (let y = 0; y < 8; y++) {
      // Also at the joint where the path begins and ends (x0 + r).
      for (const x of [w >> 1, near + (dpi === 300 ? 38 : 25)]) {
        expect(grey(p, x, y)).toBeCloseTo(expectedAt(y, near), -1);
      }
      expect(grey(p, w >> 1, h - 1 - y)).toBeCloseTo(expectedAt(h - 1 - y, farY), -1);
    }
    // Rounded corners: the corner itself stays white, the curve passes near a quarter of the radius.
    expect(grey(p, near, near)).toBe(255);
    expect(grey(p, near + 1, near + 1)).toBe(255);
    const quarter = Math.round(near + (dpi === 300 ? 38 : 25) / 4);
    expect(grey(p, quarter, quarter)).toBeLessThan(128);
    // Nothing else on the label (the corners' curves keep 45 dots from the edges).
    expect(inked(p, 45, 10, w - 45, h - 10)).toEqual([]);
    expect(inked(p, 10, 45, w - 10, h - 45)).toEqual([]);
  });

  it("is left out of a label 1 dot wide", () => {
    const p = render(settings((s) => (s.designWidthInches = 0)));
    expect([p.width, p.height]).toEqual([1, 300]);
    expect(inked(p, 0, 0, 1, 300)).toEqual([]);
  });
});

/**
 * The dots a 62 mm tape prints from a 720-dot-wide label: band column j carries image column
 * j × 719 / 695, so the symbol is squeezed by 696/720 across, as on paper.
 */
function printedBand(p: Pixels): GreyImage {
  const width = printBand("CONTINUOUS_62_BLACK_RED").printWidthDots;
  const grey = new Uint8Array(width * p.height);
  for (let y = 0; y < p.height; y++)
    for (let j = 0; j < width; j++)
      grey[y * width + j] = printsDot(p.data, (y * p.width + sourceColumn(j, p.width, width)) * 4)
        ? 0
        : 255;
  return { width, height: p.height, grey };
}

describe("QR symbol", () => {
  const firstBatchPair = settings((s) => {
    s.topText.text = "32mm end mill cutter";
    s.bottomText.text = "1";
  });

  it.each([
    ["the default label", settings(), "PN-TBIN A1"],
    ["the first pair of the default batch", firstBatchPair, "PN-T1"],
  ])("of %s reads back in the preview and in the printed dots", async (_name, s, text) => {
    const p = render(s);
    expect(decode(p)).toBe(text);
    expect(await scanWithZbar(greyOf(p.width, p.height, p.data))).toBe(text);
    expect(await scanWithZbar(printedBand(p))).toBe(text);
  });

  it("lies wholly on the default label, flush with its right edge", () => {
    const atDefault = render(settings());
    const moved = render(settings((s) => (s.qrX = 500)));
    // Clear of the frame (its top edge, right edge and top-right corner): same pixels, shifted by 23.
    for (let y = 4; y < 196; y++) {
      for (let x = 523; x < (y < 42 ? 676 : 714); x++) {
        if (grey(atDefault, x, y) !== grey(moved, x - 23, y))
          throw new Error(`differs at ${x}, ${y}`);
      }
    }
    // The top-right finder's outer ring reaches the last column.
    expect([grey(atDefault, 719, 5), grey(atDefault, 719, 60)]).toEqual([0, 0]);
  });

  it("gives a 3-dot mitred outline when the text does not fit any version", () => {
    const p = render(
      settings((s) => {
        s.qrX = 500;
        s.bottomText.text = "x".repeat(2400);
      }),
    );
    // Left edge at 500: the stroke covers 498.5 to 501.5.
    expect(
      [497, 498, 499, 500, 501, 502].map((x) =>
        isGrey(grey(p, x, 100)) ? "grey" : grey(p, x, 100),
      ),
    ).toEqual([255, "grey", 0, 0, "grey", 255]);
    expect([196, 197].map((y) => grey(p, 600, y))).toEqual([0, 0]);
    expect(grey(p, 499, 197)).toBe(0); // a mitred corner fills the outer corner's pixel
    expect(inked(p, 503, 10, 694, 195)).toEqual([]);
  });

  it("carries the top text, and no bottom line is drawn, when the prefixed bottom text is empty", () => {
    const s = settings((s) => {
      s.qrX = 500;
      s.bottomPrefix = "";
      s.bottomText.text = "";
    });
    const p = render(s);
    expect(decode(p)).toBe(prepareLabel(s).topText.text);
    // Below the divider, clear of the frame's edges and rounded corners.
    expect(inked(p, 8, 216, 712, 258)).toEqual([]);
    expect(inked(p, 42, 258, 676, 292)).toEqual([]);
  });

  it("draws nothing, and frees its square, when its size is 0", () => {
    const zero = render(settings((s) => (s.qrSize = 0)));
    const off = render(settings((s) => (s.qrEnabled = false)));
    expect(differingBytes(zero.data, off.data)).toBe(0);
  });

  it("is not drawn, and frees its square for text, when disabled", () => {
    const p = render(
      settings((s) => {
        s.qrEnabled = false;
        s.bottomText.text = "AAAA ".repeat(12);
      }),
    );
    // The headline wraps over the full width: its first line reaches past where the square was.
    expect(inked(p, 540, 18, 714, 90).length).toBeGreaterThan(0);
    const off = render(settings((s) => (s.qrEnabled = false)));
    expect(inked(off, 523, 4, 676, 197)).toEqual([]);
    expect(inked(off, 676, 42, 714, 197)).toEqual([]);
  });
});

describe("renderLabel", () => {
  it("does nothing without a raster", () => {
    expect(() => renderLabel(null, prepareLabel(defaultSettings()))).not.toThrow();
  });

  it("reads numeric text in number fields as numbers and survives text that is no number", () => {
    // Only a hand-edited settings file can put text there.
    const p = render(
      settings((s) => {
        Object.assign(s, { designWidthInches: "2.4", qrX: "500", qrSize: "197" });
        Object.assign(s.topText, { fontSizePt: "huge", y: "18" });
        Object.assign(s.dividerLine, { y: "212", width: "wide" });
      }),
    );
    expect([p.width, p.height]).toEqual([720, 300]);
    expect(decode(p)).toBe("PN-TBIN A1");
  });

  it("resets the raster, so a redraw at another size equals a fresh drawing", () => {
    const reused = document.createElement("canvas");
    render(
      settings((s) => (s.bottomText.text = "ABC\tDEF")),
      reused,
    );
    const at203 = settings((s) => (s.dpi = 203));
    const again = render(at203, reused);
    const fresh = render(at203, new OffscreenCanvas(1, 1));
    expect([again.width, again.height]).toEqual([487, 203]);
    expect(differingBytes(again.data, fresh.data)).toBe(0);
  });

  it("draws a family name that CSS cannot take unquoted in a fallback font, at the right size", () => {
    const withFamily = (family: string) =>
      render(
        settings((s) => {
          s.topText.fontFamily = family;
          s.bottomText.fontFamily = family;
        }),
      );
    expect(differingBytes(withFamily("3M").data, withFamily("Arial").data)).toBe(0);
  });

  it("draws tabs and line breaks of the bottom line as single spaces", () => {
    const bottomLine = (text: string) =>
      render(
        settings((s) => {
          s.qrEnabled = false;
          s.topText.text = s.bottomPrefix = "";
          s.bottomText.text = text;
        }),
      );
    // The headline carries the same text, so compare only the bottom line's rows.
    const rows = (p: Pixels) => p.data.slice(216 * p.width * 4);
    const expected = rows(bottomLine("A B C D"));
    for (const text of ["A\tB\nC\r\nD", "A\rB\tC\nD"])
      expect(differingBytes(rows(bottomLine(text)), expected)).toBe(0);
  });
});

describe("colours", () => {
  const RED = [0xdc, 0x26, 0x26];
  const allRed = (s: LabelSettings) => {
    for (const block of [s.topText, s.bottomText, s.dividerLine]) block.colour = "red";
    s.frameColour = "red";
  };
  /** Pixels by colour: red (the printer's red), black, or anything else. */
  function count(p: Pixels, x0 = 0, y0 = 0, x1 = p.width, y1 = p.height) {
    const seen = { red: 0, black: 0 };
    for (let y = y0; y < y1; y++) {
      for (let x = x0; x < x1; x++) {
        const i = (y * p.width + x) * 4;
        const rgb = [p.data[i], p.data[i + 1], p.data[i + 2]];
        if (rgb.every((v, c) => v === RED[c])) seen.red += 1;
        else if (rgb.every((v) => v === 0)) seen.black += 1;
      }
    }
    return seen;
  }

  it("draws the texts, the divider and the frame in the printer's red on the black/red roll", () => {
    const p = render(settings(allRed));
    // The divider, the bottom line and the headline, and the frame's top edge.
    expect(count(p, 21, 212, 698, 215)).toEqual({ red: 677 * 3, black: 0 });
    expect(count(p, 18, 228, 520, 290).red).toBeGreaterThan(400);
    expect(count(p, 18, 18, 520, 200)).toMatchObject({ black: 0 });
    expect(count(p, 18, 18, 520, 200).red).toBeGreaterThan(1000);
    expect(count(p, 40, 1, 500, 3)).toEqual({ red: 460 * 2, black: 0 });
    // The QR code stays black, a setting that asks for red or not (clear of the frame's corner).
    const qr = count(render(settings((s) => (allRed(s), (s.qrColour = "red")))), 540, 8, 700, 190);
    expect(qr.red).toBe(0);
    expect(qr.black).toBeGreaterThan(10000);
  });

  it.each([
    ["headline", (s: LabelSettings) => (s.bottomText.colour = "red"), 18, 18, 520, 80],
    ["top text", (s: LabelSettings) => (s.topText.colour = "red"), 18, 100, 520, 200],
  ])("gives the %s its own colour", (_name, change, x0, y0, x1, y1) => {
    const p = render(settings(change));
    expect(count(p, x0, y0, x1, y1)).toMatchObject({ black: 0 });
    expect(count(p, x0, y0, x1, y1).red).toBeGreaterThan(100);
  });

  it.each(["CONTINUOUS_50", "DIE_CUT_52_29", "DIE_CUT_54_29"])(
    "draws red elements black on %s, pixel for pixel as black ones",
    (media) => {
      const red = render(settings((s) => (allRed(s), (s.media = media))));
      const black = render(settings((s) => (s.media = media)));
      expect(count(red).red).toBe(0);
      expect(differingBytes(red.data, black.data)).toBe(0);
    },
  );

  it.each(["Red", "blue", "", "1"])("reads a colour of %j as black", (colour) => {
    const odd = render(settings((s) => (s.frameColour = s.dividerLine.colour = colour)));
    expect(differingBytes(odd.data, render(settings()).data)).toBe(0);
  });
});
