export { rasterFits, renderLabel, type Raster } from "./render-label";
export {
  canvasHeightDots,
  canvasWidthDots,
  fontDescription,
  fontPixelSize,
  mmToDots,
  roundHalfUp,
} from "./units";
export { drawDivider, drawFrame, frameGeometry, type FrameGeometry } from "./shapes";
export { drawSingleLine, drawTextBlock, drawTextLayout, drawTopBlock } from "./text-draw";
export {
  appendLine,
  fitTextBlock,
  freeSpan,
  layoutTextBlock,
  qrAvoidBox,
  splitWord,
  textLimitY,
  type FreeSpan,
  type LayoutLine,
  type QrBox,
  type TextLayout,
  type WordSplit,
} from "./layout";
export { CanvasText, type RasterContext, type TextMeasurer, type TextMetricsLite } from "./measure";
export { drawQrSymbol } from "./qr-symbol";
