// The text layers: the top block (headline and top text) and the single bottom line.
import { textOf, type LabelSettings, type TextSpec } from "../settings";
import { drawingColour } from "./ink";
import { fitTextBlock, textLimitY, type TextLayout } from "./layout";
import { CanvasText, extentOr, type RasterContext } from "./measure";
import { dotsOf, fontDescription, fontPixelSize, roundHalfUp } from "./units";

/** Paints every line that has text, in `colour`; blank lines only take their room. */
export function drawTextLayout(
  ctx: RasterContext,
  layout: TextLayout,
  text = new CanvasText(ctx),
  colour?: string,
): void {
  for (const line of layout.lines) {
    if (line.text !== "") text.fill(line.text, line.x, line.y + layout.ascent, layout.font, colour);
  }
}

/** Fits, lays out and paints one block above `limit`; gives its height and whether text was left out. */
function drawFittedBlock(
  ctx: RasterContext,
  spec: TextSpec,
  label: LabelSettings,
  limit: number,
  text: CanvasText,
  colour?: string,
): { height: number; cut: boolean } {
  const layout = fitTextBlock(text, spec, label, limit);
  drawTextLayout(ctx, layout, text, colour);
  return { height: layout.height, cut: layout.overflow };
}

/** Fits, lays out and paints one block above `limit`; gives its height in dots. */
export function drawTextBlock(
  ctx: RasterContext,
  spec: TextSpec,
  label: LabelSettings,
  limit: number,
  text = new CanvasText(ctx),
): number {
  return drawFittedBlock(ctx, spec, label, limit, text).height;
}

/**
 * The headline (the prefixed bottom text, two points larger, in the top text's style and the bottom
 * text's colour) and the top text under it. Gives whether the fitting left some of their text out.
 */
export function drawTopBlock(
  ctx: RasterContext,
  label: LabelSettings,
  text = new CanvasText(ctx),
): boolean {
  const limit = textLimitY(label);
  const top = label.topText;
  const headline: TextSpec = {
    ...top,
    text: textOf(label.bottomText.text),
    fontSizePt: dotsOf(top.fontSizePt) + 2,
  };
  const topColour = drawingColour(label, "topText");
  if (headline.text === "") return drawFittedBlock(ctx, top, label, limit, text, topColour).cut;
  const headlineColour = drawingColour(label, "bottomText");
  const drawn = drawFittedBlock(ctx, headline, label, limit, text, headlineColour);
  const gap = Math.max(3, roundHalfUp(dotsOf(label.dpi) / 75));
  const moved: TextSpec = { ...top, y: dotsOf(top.y) + drawn.height + gap };
  if (moved.y < limit)
    return drawFittedBlock(ctx, moved, label, limit, text, topColour).cut || drawn.cut;
  // No room is left for the top text under the headline.
  return drawn.cut || textOf(top.text).trim() !== "";
}

/** Tabs and line breaks each show as one space on a single line. */
const SINGLE_LINE_BREAKS = /\r\n|[\t\n\r]/g;

/** One unbroken line, in `colour`, whose tallest glyph's top lands on the spec's y. */
export function drawSingleLine(
  ctx: RasterContext,
  spec: TextSpec,
  label: LabelSettings,
  text = new CanvasText(ctx),
  colour?: string,
): void {
  const dpi = dotsOf(label.dpi);
  const pt = dotsOf(spec.fontSizePt);
  const font = fontDescription(spec, dpi, pt);
  const line = textOf(spec.text).replace(SINGLE_LINE_BREAKS, " ");
  if (line === "") return;
  const ascent = extentOr(text.measure(line, font).ascent, 0.8 * fontPixelSize(pt, dpi));
  text.fill(line, dotsOf(spec.x), dotsOf(spec.y) + ascent, font, colour);
}
