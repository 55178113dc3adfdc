// Times renderLabel in the browser and leaves the figures on window.benchResults.
import { defaultSettings, prepareLabel, type LabelSettings } from "../../ui/settings";
import { drawQrSymbol, drawSingleLine, drawTopBlock, renderLabel } from "../../ui/render";
import { encodeQrCode } from "../../ui/render/qr";

interface Figure {
  name: string;
  runs: number;
  medianMs: number;
  p90Ms: number;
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
  ];
  renderLabel(canvas, new URLSearchParams(location.search).has("worst") ? worst : defaults);
  const png = canvas.toDataURL("image/png");
  document.getElementById("out")!.textContent = JSON.stringify(figures, null, 2);
  (window as unknown as { benchResults: unknown }).benchResults = { figures, png };
}

// Started after the load event so that the page counts as loaded while the figures are taken.
window.addEventListener("load", () => setTimeout(() => void run(), 0));
