// Times renderLabel in the browser and leaves the figures on window.benchResults.
import { defaultSettings, prepareLabel, type LabelSettings } from "../../ui/src/settings";
import { renderLabel } from "../../ui/src/render";
import { drawQrSymbol } from "../../ui/src/render/qr-symbol";
import { drawSingleLine, drawTopBlock } from "../../ui/src/render/text-draw";
import { encodeQrCode } from "../../ui/src/render/qr";
import { printsDot } from "../../ui/src/printer/printed-dots";
import { QR_PAINTINGS } from "./qr-painting";

/** The host's printed-dot rule over a raster. */
function printedDots(ctx: CanvasRenderingContext2D): Uint8Array {
  const { data } = ctx.getImageData(0, 0, ctx.canvas.width, ctx.canvas.height);
  const dots = new Uint8Array(data.length / 4);
  for (let i = 0; i < dots.length; i++) {
    dots[i] = printsDot(data, i * 4) ? 1 : 0;
  }
  return dots;
}

interface Figure {
  name: string;
  runs: number;
  medianMs: number;
  p90Ms: number;
}

declare global {
  interface Window {
    /** Left for run.mjs once every figure is taken; png is the label drawn, as a data URL. */
    benchResults?: { figures: Figure[]; png: string; differences: string[] };
  }
}

function time(name: string, runs: number, body: () => void): Figure {
  for (let i = 0; i < 10; i++) body(); // warm-up
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    body();
    samples.push(performance.now() - start);
  }
  samples.sort((a, b) => a - b);
  return {
    name,
    runs,
    medianMs: samples[Math.floor(runs / 2)],
    p90Ms: samples[Math.floor(runs * 0.9)],
  };
}

/** 2,000 characters in words of 200 letters that no line can hold. */
function longWords(seed: string): string {
  const word = seed.repeat(Math.ceil(200 / seed.length)).slice(0, 199);
  return Array.from({ length: 10 }, () => word).join(" ") + " ".repeat(10);
}

function worstCase(words: (seed: string) => string): LabelSettings {
  const s = defaultSettings();
  s.topText.text = words("Wolfram");
  s.bottomText.text = words("Mq");
  s.topText.fontSizePt = 72;
  s.bottomText.fontSizePt = 72;
  return s;
}

function canvasFor(): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  document.body.append(canvas);
  return canvas;
}

async function run(): Promise<void> {
  const canvas = canvasFor();
  const defaults = prepareLabel(defaultSettings());
  const worst = prepareLabel(worstCase(longWords));
  const oneWord = prepareLabel(worstCase((seed) => seed.repeat(2000).slice(0, 2000)));
  const ctx = canvas.getContext("2d", { willReadFrequently: true })!;
  const readBack = (label: LabelSettings) => () => {
    renderLabel(canvas, label);
    canvas
      .getContext("2d", { willReadFrequently: true })!
      .getImageData(0, 0, canvas.width, canvas.height);
  };
  const figures = [
    time("default label, drawing calls", 400, () => renderLabel(canvas, defaults)),
    time("default label, with getImageData", 200, readBack(defaults)),
    time("worst case, drawing calls", 60, () => renderLabel(canvas, worst)),
    time("worst case, with getImageData", 60, readBack(worst)),
    // Where the worst case's time goes.
    time("worst case: top block only", 60, () => drawTopBlock(ctx, worst)),
    time("worst case: bottom line only", 60, () => drawSingleLine(ctx, worst.bottomText, worst)),
    time("worst case: QR encoding only", 60, () => encodeQrCode(worst.qrText)),
    time("worst case: QR layer only", 60, () => drawQrSymbol(ctx, worst)),
    time("one 2,000-character word: drawing", 60, () => renderLabel(canvas, oneWord)),
    time("one 2,000-character word: top block", 60, () => drawTopBlock(ctx, oneWord)),
    // Sizes so large that one point less is the same number: the fitting must stay bounded.
    ...[1e16, 1e300].map((pt) => {
      const huge = defaultSettings();
      huge.topText.fontSizePt = pt;
      const label = prepareLabel(huge);
      return time(`top text at ${pt} pt: drawing`, 60, () => renderLabel(canvas, label));
    }),
    time("default label (baseline of the row above)", 60, () => renderLabel(canvas, defaults)),
  ];
  // The worst case's symbol (version 39 or so) painted each way, on a cleared raster.
  const symbol = encodeQrCode(worst.qrText)!;
  const place = { x: worst.qrX, y: worst.qrY, size: worst.qrSize };
  for (const [name, paint] of Object.entries(QR_PAINTINGS)) {
    figures.push(
      time(`worst QR (v${symbol.version}) painting: ${name}`, 60, () => {
        renderLabel(canvas, defaults);
        paint(ctx, symbol, place);
      }),
    );
    // Reading one pixel back makes the engine rasterize what was recorded.
    figures.push(
      time(`  ${name}, rasterized`, 60, () => {
        renderLabel(canvas, defaults);
        paint(ctx, symbol, place);
        ctx.getImageData(0, 0, 1, 1);
      }),
    );
  }
  // How many printed dots each way changes against one square per module.
  const differences: string[] = [];
  for (const [label, name] of [
    [defaults, "default"],
    [worst, "worst"],
  ] as const) {
    const sym = encodeQrCode(label.qrText)!;
    const at = { x: 20, y: 20.4, size: label.qrSize };
    const dotsOf = (paint: (typeof QR_PAINTINGS)["perModule"]) => {
      const c = document.createElement("canvas");
      c.width = c.height = Math.ceil(at.size) + 40;
      const cx = c.getContext("2d", { willReadFrequently: true })!;
      cx.fillStyle = "#ffffff";
      cx.fillRect(0, 0, c.width, c.height);
      paint(cx, sym, at);
      return printedDots(cx);
    };
    const reference = dotsOf(QR_PAINTINGS.perModule);
    const printed = reference.reduce((a, b) => a + b, 0);
    for (const [option, paint] of Object.entries(QR_PAINTINGS)) {
      const dots = dotsOf(paint);
      let differing = 0;
      for (let i = 0; i < dots.length; i++) if (dots[i] !== reference[i]) differing++;
      differences.push(`${name} symbol (${printed} printed dots): ${option} changes ${differing}`);
    }
  }
  figures.push(
    time("default label (baseline of the rows above)", 60, () => renderLabel(canvas, defaults)),
    time("  rasterized", 60, () => {
      renderLabel(canvas, defaults);
      ctx.getImageData(0, 0, 1, 1);
    }),
  );
  renderLabel(canvas, new URLSearchParams(location.search).has("worst") ? worst : defaults);
  const png = canvas.toDataURL("image/png");
  document.getElementById("out")!.textContent = JSON.stringify(figures, null, 2);
  window.benchResults = { figures, png, differences };
}

// Started after the load event so that the page counts as loaded while the figures are taken.
window.addEventListener("load", () => setTimeout(() => void run(), 0));
